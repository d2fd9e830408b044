// A field with a long text: a caret that does not blink while it has the
// focus, and a paste that does not fit cut as Qt cuts it, without Qt's
// copy per character.
#include "field_menu.h"
#include "record_text.h"
#include "row_names.h"
#include "window_fixture_qt.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QStyleHints>
#include <QTest>

namespace {

class LongTextTest : public WindowFixture {
protected:
    // Focus reaches a field only in an active window, so every test here begins with the main
    // window started and active.
    void SetUp() override {
        WindowFixture::SetUp();
        Start();
        Main().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
    }
    // The flash time is one setting for the whole application, not per field; 0 means a caret that
    // does not blink.
    static int FlashTime() { return QGuiApplication::styleHints()->cursorFlashTime(); }
};

TEST_F(LongTextTest, CaretStandsStillOnlyWhileALongTextHasTheFocus) {
    // Read before any long text is set, and required to be above 0, or the still caret could not
    // be told from the normal one.
    const int normal = FlashTime();
    ASSERT_GT(normal, 0);
    QLineEdit* longField = Field("Service", 1);
    QLineEdit* shortField = Field("Name", 1);
    longField->setText(QString(5000, u'a'));
    shortField->setText(QStringLiteral("me"));

    longField->setFocus();
    EXPECT_EQ(FlashTime(), 0) << "focus on the long text";
    shortField->setFocus();
    EXPECT_EQ(FlashTime(), normal) << "focus on the short text";
    // The text grows while the focus stays put, so the change must be noticed from the edit itself
    // and not from a focus event.
    shortField->insert(QString(5000, u'b'));
    EXPECT_EQ(FlashTime(), 0) << "the focused text grown long";
    shortField->clear();
    EXPECT_EQ(FlashTime(), normal) << "the focused text emptied";
    // A long text without the focus changes nothing.
    longField->setText(QString(6000, u'c'));
    EXPECT_EQ(FlashTime(), normal) << "a long text elsewhere";
}

// Each paste runs twice: in a plain Qt field, which cuts what does not fit
// itself (cheaply at this size), and in the program's field. Both must end
// alike.
struct PasteRow {
    const char* name;
    const char* text;
    int selectionStart;
    int selectionLength;
    int cursor;
    const char* pasted;
    bool byMenu;
};

const PasteRow kPastes[] = {
    {"fits", "ab", 0, 0, 2, "cd", false},
    {"too_long_for_an_empty_field", "", 0, 0, 0, "0123456789", false},
    {"too_long_into_the_middle", "abcd", 0, 0, 2, "0123456789", false},
    {"too_long_over_a_selection", "abcdef", 1, 3, 0, "0123456789", false},
    {"into_a_full_field", "abcdefgh", 0, 0, 4, "xy", false},
    {"too_long_by_the_context_menu", "abcd", 0, 0, 1, "0123456789", true},
};

class LongTextPaste : public LongTextTest, public ::testing::WithParamInterface<PasteRow> {};

TEST_P(LongTextPaste, ThatDoesNotFitIsCutAsQtCutsIt) {
    const PasteRow& c = GetParam();
    QLineEdit* field = Field("Service", 2);
    QLineEdit plain;
    for (QLineEdit* edit : {field, static_cast<QLineEdit*>(&plain)}) {
        edit->setMaxLength(8);
    }
    QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
    QString results[2];
    int cursors[2] = {};
    int i = 0;
    for (QLineEdit* edit : {static_cast<QLineEdit*>(&plain), field}) {
        edit->setText(QString::fromLatin1(c.text));
        edit->setCursorPosition(c.cursor);
        if (c.selectionLength > 0) {
            edit->setSelection(c.selectionStart, c.selectionLength);
        }
        if (c.byMenu && edit == field) {
            const FieldMenu opened = OpenFieldMenu(edit);
            ASSERT_NE(opened.menu, nullptr);
            ASSERT_NE(opened.paste, nullptr);
            opened.paste->trigger();
            opened.menu->close();
            QApplication::processEvents();
        } else if (c.byMenu) {
            edit->paste();
        } else {
            edit->setFocus();
            QTest::keySequence(edit, QKeySequence::Paste);
        }
        results[i] = edit->text();
        cursors[i] = edit->cursorPosition();
        ++i;
    }
    EXPECT_EQ(results[1].toStdString(), results[0].toStdString());
    EXPECT_EQ(cursors[1], cursors[0]);
}

INSTANTIATE_TEST_SUITE_P(Rows, LongTextPaste, ::testing::ValuesIn(kPastes), RowName<PasteRow>);

} // namespace
