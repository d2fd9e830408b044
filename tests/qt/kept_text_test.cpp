#include "field_menu.h"
#include "forms/commands.h"
#include "forms/form.h"
#include "forms/guard.h"
#include "forms/texts.h"
#include "qt/controls.h"
#include "qt/kept_text.h"
#include "record_text.h"
#include "window_fixture_qt.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QToolTip>

namespace {

enum class Input { Typed, Backspace, Pasted, ShiftInsert, MenuPasted, Dropped, Committed };

// One way of putting `text` into Password1, which holds `loaded` from the
// file, with the cursor at `cursor` (-1: the end).
struct EditCase {
    const char* name;
    Input input;
    std::u16string loaded;
    int cursor;
    std::u16string text;
    std::u16string shown; // what the field holds afterwards
    std::string saved;    // what the save writes for it
    bool cued;
};

void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.name;
}

std::string Row(const std::string& password) {
    return "|~||~|" + password + "|~|;";
}

class KeptTextTest : public WindowFixture, public ::testing::WithParamInterface<EditCase> {};

TEST_P(KeptTextTest, FieldKeepsOnlyWhatTheFileKeeps) {
    const EditCase& c = GetParam();
    const std::string loaded =
        "|~||~|" + qt::FromDisplay(QString::fromStdU16String(c.loaded)) + "|~|;";
    Start(RecordText("FALSE", {loaded, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow}));
    Main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
    QLineEdit* field = Field("Password", 1);
    ASSERT_EQ(field->text(), QString::fromStdU16String(c.loaded)) << "a loaded text is kept";
    field->setFocus();
    field->setCursorPosition(c.cursor < 0 ? static_cast<int>(field->text().size()) : c.cursor);
    const QString text = QString::fromStdU16String(c.text);
    const int cues = qt::RefusalCues();

    switch (c.input) {
    case Input::Typed:
        // One key per character, a surrogate pair as one key, as X gives it.
        for (qsizetype i = 0; i < text.size(); ++i) {
            const qsizetype length = text.at(i).isHighSurrogate() ? 2 : 1;
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text.mid(i, length));
            QApplication::sendEvent(field, &press);
            i += length - 1;
        }
        break;
    case Input::Backspace:
        QTest::keyClick(field, Qt::Key_Backspace);
        break;
    case Input::Pasted:
        QApplication::clipboard()->setText(text);
        QTest::keySequence(field, QKeySequence::Paste);
        break;
    case Input::ShiftInsert:
        QApplication::clipboard()->setText(text);
        QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case Input::MenuPasted: {
        QApplication::clipboard()->setText(text);
        const FieldMenu opened = OpenFieldMenu(field);
        ASSERT_NE(opened.menu, nullptr);
        ASSERT_NE(opened.paste, nullptr);
        ASSERT_TRUE(opened.paste->isEnabled());
        // Chosen by its access letter: the menu closes, then it pastes.
        QTest::keyClick(opened.menu, Qt::Key_P);
        // The paste itself, without the offscreen platform's own activation
        // of the tip, which takes a tip away at once.
        QCoreApplication::sendPostedEvents();
        ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
        break;
    }
    case Input::Dropped: {
        QMimeData data;
        data.setText(text);
        const QPoint end(field->width() - 4, field->height() / 2);
        // As a drag from another program comes: entering, moving, dropping.
        QDragEnterEvent enter(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &enter);
        QDragMoveEvent move(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &move);
        QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &drop);
        break;
    }
    case Input::Committed: {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(field, &commit);
        break;
    }
    }

    EXPECT_EQ(field->text(), QString::fromStdU16String(c.shown));
    if (c.cued) {
        EXPECT_GT(qt::RefusalCues(), cues) << "a beep and a tip";
        EXPECT_TRUE(QToolTip::isVisible());
    } else {
        EXPECT_EQ(qt::RefusalCues(), cues) << "no cue for what is kept";
    }
    forms::Save1Click(Main());
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(FileBytes(), RecordText("FALSE", {Row(c.saved), kEmptyRow, kEmptyRow, kEmptyRow,
                                                kEmptyRow, kEmptyRow}));
}

INSTANTIATE_TEST_SUITE_P(
    Edits, KeptTextTest,
    ::testing::Values(
        EditCase{"TypedWesternEuropean", Input::Typed, u"", -1, u"é€x", u"é€x", "\xE9\x80x", false},
        // Only the characters the code page holds enter; never a "?".
        EditCase{"TypedPolish", Input::Typed, u"", -1, u"łódź", u"ód",
                 "\xF3"
                 "d",
                 true},
        EditCase{"TypedCyrillic", Input::Typed, u"pw", -1, u"Пароль", u"pw", "pw", true},
        EditCase{"TypedOutsideThePlane", Input::Typed, u"", -1, u"\U0001F600", u"", "", true},
        EditCase{"TypedSeparatorEnd", Input::Typed, u"p@ss", -1, u"|~|x", u"p@ss|~x", "p@ss|~x",
                 true},
        EditCase{"TypedSeparatorInside", Input::Typed, u"|~b", 2, u"|", u"|~b", "|~b", true},
        EditCase{"BackspaceMakesSeparator", Input::Backspace, u"|~x|", 3, u"", u"|~x|", "|~x|",
                 true},
        EditCase{"PastedPlain", Input::Pasted, u"", -1, u"p@ss|~word", u"p@ss|~word", "p@ss|~word",
                 false},
        EditCase{"PastedWithPolish", Input::Pasted, u"pw", -1, u"abcł", u"pw", "pw", true},
        EditCase{"PastedCrLf", Input::Pasted, u"", -1, u"pw\r\n", u"", "", true},
        EditCase{"PastedLf", Input::Pasted, u"", -1, u"pw\nnext", u"", "", true},
        EditCase{"PastedCr", Input::Pasted, u"", -1, u"a\rb", u"", "", true},
        EditCase{"PastedCtrlZ", Input::Pasted, u"", -1,
                 u"a\x1A"
                 u"b",
                 u"", "", true},
        EditCase{"PastedSeparator", Input::Pasted, u"", -1, u"p@ss|~|word", u"", "", true},
        EditCase{"MenuPastedPlain", Input::MenuPasted, u"k", -1, u"é€ÿŒ", u"ké€ÿŒ",
                 "k\xE9\x80\xFF\x8C", false},
        EditCase{"MenuPastedCyrillic", Input::MenuPasted, u"k", -1, u"aПb", u"k", "k", true},
        EditCase{"ShiftInsertPolish", Input::ShiftInsert, u"", -1, u"ł", u"", "", true},
        EditCase{"DroppedPlain", Input::Dropped, u"ab", -1, u"cd", u"abcd", "abcd", false},
        EditCase{"DroppedCyrillic", Input::Dropped, u"ab", -1, u"Пароль", u"ab", "ab", true},
        EditCase{"DroppedMakesSeparator", Input::Dropped, u"x|", -1, u"~|y", u"x|", "x|", true},
        EditCase{"CommittedPolish", Input::Committed, u"", -1, u"ł", u"", "", true},
        EditCase{"CommittedWesternEuropean", Input::Committed, u"", -1, u"é", u"é", "\xE9", false},
        // A lone LF and the C1 bytes that a load gives stay, and the field
        // can still be edited around them.
        EditCase{"LoadedLfKept", Input::Typed, u"a\nb", -1, u"c", u"a\nbc", "a\nbc", false},
        EditCase{"LoadedC1Kept", Input::Typed, u"\u0081\u008D\u008F\u0090\u009D", -1, u"z",
                 u"\u0081\u008D\u008F\u0090\u009D"
                 u"z",
                 "\x81\x8D\x8F\x90\x9Dz", false}),
    [](const ::testing::TestParamInfo<EditCase>& row) { return std::string(row.param.name); });

} // namespace

namespace {

using KeptTextSaveTest = WindowFixture;

// "|~" at the end of a text is fine while it is typed, but the separator
// that follows it in the file would take it at the next load: the save says
// so, names the field and writes nothing.
TEST_F(KeptTextSaveTest, TextEndingInHalfASeparatorIsNotSaved) {
    const std::string old = RecordText(
        "FALSE", {"mail|~|me|~|pw1|~|;", kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow});
    Start(old);
    QLineEdit* field = Field("Password", 2);
    field->setFocus();
    QTest::keyClicks(field, "p@ss|~");
    EXPECT_EQ(field->text(), "p@ss|~");
    forms::RunGuarded([this] { forms::Save1Click(Main()); });
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], forms::UnkeptTextMessage(2, store::TextCell::Password,
                                                    store::Unkept::SeparatorStart));
    EXPECT_EQ(FileBytes(), old);
    QTest::keyClicks(field, "x");
    forms::RunGuarded([this] { forms::Save1Click(Main()); });
    EXPECT_EQ(reported.size(), 1u);
    EXPECT_EQ(FileBytes(), RecordText("FALSE", {"mail|~|me|~|pw1|~|;", Row("p@ss|~x"), kEmptyRow,
                                                kEmptyRow, kEmptyRow, kEmptyRow}));
}

} // namespace

namespace {

class KeptTextPasteTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        Start();
        Main().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
    }
};

// Paste on the field's own menu, and a paste cut to the room left before Qt
// sees it: what cannot be kept refuses it whole, also past the cut.
TEST_F(KeptTextPasteTest, MenuPasteAndCutPasteAreRefusedWhole) {
    QLineEdit* field = Field("Service", 3);
    field->setFocus();
    field->setMaxLength(8);
    for (const bool byMenu : {true, false}) {
        SCOPED_TRACE(byMenu ? "by the menu" : "cut to fit");
        qt::SetFieldText(field, "ab");
        QApplication::clipboard()->setText(
            QString::fromStdU16String(byMenu ? u"cł" : u"0123456789ł"));
        const int cues = qt::RefusalCues();
        if (byMenu) {
            QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5),
                                        field->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(field, &menuEvent);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* action : menu->actions()) {
                if (action->text().startsWith(QLineEdit::tr("&Paste"))) {
                    action->trigger();
                }
            }
            menu->close();
            QApplication::processEvents();
        } else {
            QTest::keySequence(field, QKeySequence::Paste);
        }
        EXPECT_EQ(field->text(), "ab");
        EXPECT_GT(qt::RefusalCues(), cues);
    }
}

} // namespace

namespace {

using KeptTextUndoTest = WindowFixture;

// Undo goes back to a text the field held, a loaded one with its LF too,
// without a cue.
TEST_F(KeptTextUndoTest, UndoBringsBackALoadedText) {
    Start(
        RecordText("FALSE", {Row("a\nb"), kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow}));
    QLineEdit* field = Field("Password", 1);
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "x");
    ASSERT_EQ(field->text(), "x");
    const int cues = qt::RefusalCues();
    QTest::keySequence(field, QKeySequence::Undo);
    EXPECT_EQ(field->text(), "a\nb");
    EXPECT_EQ(qt::RefusalCues(), cues);
    QTest::keySequence(field, QKeySequence::Redo);
    EXPECT_EQ(field->text(), "x");
    EXPECT_EQ(qt::RefusalCues(), cues);
}

} // namespace

namespace {

using KeptTextTipTest = WindowFixture;

// The tip names the refused character, except at a field whose description
// says it hides it, where an onlooker would learn a letter of what was meant.
TEST_F(KeptTextTipTest, NamesTheCharacterWhereTheFieldDoesNotHideIt) {
    Start();
    for (const char* name : {"Service1", "Name1", "Password1"}) {
        SCOPED_TRACE(name);
        auto* field = Find<QLineEdit>(name);
        field->setFocus();
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromStdU16String(u"ł"));
        QApplication::sendEvent(field, &press);
        EXPECT_TRUE(field->text().isEmpty());
        const bool hides = forms::FindControl(forms::MainForm(), name)->secrecy.tipHidesCharacter;
        EXPECT_EQ(QToolTip::text().toStdU16String(),
                  forms::RefusalTip({store::Refusal::Kind::Character, U'ł'}, hides));
    }
}

} // namespace
