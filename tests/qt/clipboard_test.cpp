// Only what a password field itself copies or selects is marked secret;
// what another program offers meanwhile is never touched.
#include "forms/copied_password.h"
#include "qt/copied_password.h"
#include "record_text.h"
#include "row_names.h"
#include "window_fixture_qt.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <chrono>

namespace {

// Stands for another program's offer, which Qt hands out as a subclass of
// its own, never as the plain QMimeData the program itself sets.
class ForeignMimeData : public QMimeData {
    Q_OBJECT
};

class ClipboardTest : public WindowFixture {};

struct OfferRow {
    const char* name;
    bool html;
};

// The first offer has the very text that is selected in the password field, so equal text alone
// must not get it marked. The second has no plain text to compare at all.
const OfferRow kOffers[] = {{"text_equal_to_the_selection", false}, {"HTML_only", true}};

class ForeignOffer : public ClipboardTest, public ::testing::WithParamInterface<OfferRow> {};

TEST_P(ForeignOffer, IsLeftAloneWhilePasswordHasTheFocus) {
    // Six records, of which only the first is filled: service "mail", login name "me", password
    // "pw1".
    Start(RecordText(
        "FALSE", {"mail|~|me|~|pw1|~|;", kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow}));
    Main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
    QLineEdit* password = Field("Password", 1);
    password->setFocus();
    // The selection is now "pw1", the same as the text offered in the first row.
    password->selectAll();
    QClipboard* clipboard = QApplication::clipboard();

    auto* foreign = new ForeignMimeData;
    if (GetParam().html) {
        foreign->setHtml(QStringLiteral("<b>elsewhere</b>"));
    } else {
        foreign->setText(QStringLiteral("pw1"));
    }
    // The clipboard takes ownership of the object, so the test must not delete it.
    clipboard->setMimeData(foreign);
    // Lets whatever answers the clipboard's change signal run before the checks.
    QApplication::processEvents();
    // Compares the objects, not their text: a marked copy put in its place would be a different
    // one.
    EXPECT_EQ(clipboard->mimeData(), foreign);
    EXPECT_FALSE(clipboard->mimeData()->hasFormat("x-kde-passwordManagerHint"));

    // The field's own copy still is marked.
    QTest::keySequence(password, QKeySequence::Copy);
    EXPECT_EQ(clipboard->mimeData()->data("x-kde-passwordManagerHint"), "secret");
    // CopyQ's own mark, which CopyQ 6 needs: it ignores Klipper's.
    EXPECT_EQ(clipboard->mimeData()->data("application/x-copyq-hidden"), "1");
    EXPECT_EQ(clipboard->mimeData()->text(), "pw1");
}

INSTANTIATE_TEST_SUITE_P(Offers, ForeignOffer, ::testing::ValuesIn(kOffers), RowName<OfferRow>);

// A copy from a password field leaves the clipboard after the delay, or at
// the end, while the clipboard still holds exactly it; nothing else goes.
struct LifetimeCase {
    const char* name;
    const char* field;
    enum Keys { Copy, CtrlInsert, Cut } keys;
    // What happens between the copy and the check: nothing, another program's offer of the same
    // text, a copy from the Service field, or the program's end.
    enum After { Nothing, ForeignOffer, ServiceCopy, End } after;
    QString left; // what the clipboard holds in the end
};

// GoogleTest prints this name for a failed row, in place of the struct's bytes.
std::ostream& operator<<(std::ostream& out, const LifetimeCase& c) {
    return out << c.name;
}

class CopiedPasswordTest : public WindowFixture,
                           public ::testing::WithParamInterface<LifetimeCase> {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // Has to come before the copy, so that the copy is given the short delay.
        forms::SetCopiedPasswordLifetimeForTests(kShort);
    }
    void TearDown() override {
        // The clipboard and the lifetime belong to the whole process, so what one row leaves in
        // them would reach the next.
        qt::ForgetCopiedPassword();
        QApplication::clipboard()->clear();
        forms::SetCopiedPasswordLifetimeForTests(forms::kCopiedPasswordLifetime);
        WindowFixture::TearDown();
    }
    // The key sequences are made only once the application exists.
    void CopyFrom(QLineEdit* field, LifetimeCase::Keys keys) {
        field->setFocus();
        // Copy and cut act on the selection only.
        field->selectAll();
        switch (keys) {
        case LifetimeCase::Copy:
            QTest::keySequence(field, QKeySequence::Copy);
            break;
        case LifetimeCase::CtrlInsert:
            // Pressed as a key of its own, so that this binding is tried and not the one the
            // platform gives for QKeySequence::Copy.
            QTest::keyClick(field, Qt::Key_Insert, Qt::ControlModifier);
            break;
        case LifetimeCase::Cut:
            QTest::keySequence(field, QKeySequence::Cut);
            break;
        }
    }

    static constexpr std::chrono::milliseconds kShort{100};
};

TEST_P(CopiedPasswordTest, LeavesTheClipboardOnlyWhileItIsOurs) {
    const LifetimeCase& c = GetParam();
    Start(RecordText(
        "FALSE", {"mail|~|me|~|pw1|~|;", kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow}));
    Main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
    QClipboard* clipboard = QApplication::clipboard();
    CopyFrom(Find<QLineEdit>(c.field), c.keys);
    // Without this check, the rows that expect an empty clipboard would pass even if the copy had
    // never worked.
    ASSERT_NE(clipboard->text(), QString()) << "nothing was copied";
    switch (c.after) {
    case LifetimeCase::Nothing:
        break;
    case LifetimeCase::ForeignOffer: {
        auto* foreign = new ForeignMimeData;
        // The same text in an object of another class: the row expects "pw1" to stay, so the text
        // cannot be what decides whose it is.
        foreign->setText(clipboard->text());
        clipboard->setMimeData(foreign);
        break;
    }
    case LifetimeCase::ServiceCopy:
        // The password's delay is still running when "mail" replaces it, and its end must not take
        // "mail" away.
        CopyFrom(Field("Service", 1), LifetimeCase::Copy);
        break;
    case LifetimeCase::End:
        // The end comes long before the delay.
        forms::SetCopiedPasswordLifetimeForTests(std::chrono::hours(1));
        // Copied again, because the first copy was made under the short delay. With an hour to go,
        // only the call below can empty the clipboard in time.
        CopyFrom(Find<QLineEdit>(c.field), c.keys);
        qt::ForgetCopiedPassword();
        break;
    }
    if (c.after != LifetimeCase::End) {
        // Waits 300 ms for a delay of 100 ms, with the event loop running so that timers can fire.
        // The end needs no wait, as its effect must be there at once.
        QTest::qWait(static_cast<int>(3 * kShort.count()));
    }
    EXPECT_EQ(clipboard->text(), c.left);
}

INSTANTIATE_TEST_SUITE_P(
    Copies, CopiedPasswordTest,
    ::testing::Values(
        LifetimeCase{"PasswordCopied", "Password1", LifetimeCase::Copy, LifetimeCase::Nothing, ""},
        LifetimeCase{"PasswordCopiedByCtrlInsert", "Password1", LifetimeCase::CtrlInsert,
                     LifetimeCase::Nothing, ""},
        LifetimeCase{"PasswordCut", "Password1", LifetimeCase::Cut, LifetimeCase::Nothing, ""},
        LifetimeCase{"PasswordCopiedThenTheEnd", "Password1", LifetimeCase::Copy, LifetimeCase::End,
                     ""},
        LifetimeCase{"ServiceCopied", "Service1", LifetimeCase::Copy, LifetimeCase::Nothing,
                     "mail"},
        LifetimeCase{"LoginNameCopied", "Name1", LifetimeCase::Copy, LifetimeCase::Nothing, "me"},
        LifetimeCase{"ServiceCopiedThenTheEnd", "Service1", LifetimeCase::Copy, LifetimeCase::End,
                     "mail"},
        LifetimeCase{"AnotherProgramTookItOver", "Password1", LifetimeCase::Copy,
                     LifetimeCase::ForeignOffer, "pw1"},
        LifetimeCase{"ServiceCopiedOverIt", "Password1", LifetimeCase::Copy,
                     LifetimeCase::ServiceCopy, "mail"}),
    [](const ::testing::TestParamInfo<LifetimeCase>& row) { return row.param.name; });

} // namespace

#include "clipboard_test.moc"
