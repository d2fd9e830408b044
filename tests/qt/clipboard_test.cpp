// Only what a password field itself copies or selects is marked secret;
// what another program offers meanwhile is never touched.
#include "record_text.h"
#include "window_fixture_qt.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>

namespace {

// Stands for another program's offer, which Qt hands out as a subclass of
// its own, never as the plain QMimeData the program itself sets.
class ForeignMimeData : public QMimeData {
    Q_OBJECT
};

class ClipboardTest : public WindowFixture {};

TEST_F(ClipboardTest, AnotherProgramsOfferIsLeftAloneWhilePasswordHasTheFocus) {
    Start(RecordText(
        "FALSE", {"mail|~|me|~|pw1|~|;", kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow}));
    Main().activateWindow();
    QApplication::setActiveWindow(&Main());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
    QLineEdit* password = Field("Password", 1);
    password->setFocus();
    password->selectAll();
    QClipboard* clipboard = QApplication::clipboard();

    const struct {
        const char* name;
        bool html;
    } offers[] = {{"text equal to the selection", false}, {"HTML only", true}};
    for (const auto& offer : offers) {
        auto* foreign = new ForeignMimeData;
        if (offer.html) {
            foreign->setHtml(QStringLiteral("<b>elsewhere</b>"));
        } else {
            foreign->setText(QStringLiteral("pw1"));
        }
        clipboard->setMimeData(foreign);
        QApplication::processEvents();
        EXPECT_EQ(clipboard->mimeData(), foreign) << offer.name;
        EXPECT_FALSE(clipboard->mimeData()->hasFormat("x-kde-passwordManagerHint")) << offer.name;
    }

    // The field's own copy still is marked.
    QTest::keySequence(password, QKeySequence::Copy);
    EXPECT_EQ(clipboard->mimeData()->data("x-kde-passwordManagerHint"), "secret");
    EXPECT_EQ(clipboard->mimeData()->text(), "pw1");
}

} // namespace

#include "clipboard_test.moc"
