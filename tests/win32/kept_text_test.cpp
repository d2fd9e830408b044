#include "forms/commands.h"
#include "forms/form.h"
#include "forms/texts.h"
#include "record_text.h"
#include "win32/controls.h"
#include "win32/kept_text.h"
#include "win32/refusal_tip.h"
#include "window_fixture_win32.h"

#include <iostream>
#include <windows.h>

namespace {

// Each value names the message that carries the text. Some are posted and handled at the next
// Pump, others are sent and handled at once.
enum class Input { Typed, TypedAnsi, Backspace, CtrlV, MenuPaste, UniChar, ImeChar, ReplaceSel };

// One way of putting `text` into Password1, which holds `loaded` from the
// file, with the cursor at `cursor` (-1: the end).
struct EditCase {
    const char* name;
    Input input;
    std::string loaded;
    // Counted in characters, which equals bytes of `loaded` because the code page used here has
    // one byte for each character.
    int cursor;
    std::u16string text;
    std::string shown; // what the field holds afterwards, as bytes
    // Whether something was refused. Part of the text may still have entered: "łódź" leaves "ód"
    // and is cued.
    bool cued;
};

// Makes the test library print the case's name in its messages instead of the raw bytes of the
// struct.
void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.name;
}

// A row with empty service and login name and no location: "pw" gives "|~||~|pw|~|;". The same
// form serves for loading and for the expected file.
std::string Row(const std::string& password) {
    return "|~||~|" + password + "|~|;";
}

std::u16string FieldUnits(HWND field) {
    const int length = GetWindowTextLengthW(field);
    // One unit more than the length, for the terminator; the text is then cut to the count really
    // copied, so a failed read gives an empty string.
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    const int copied = GetWindowTextW(field, reinterpret_cast<LPWSTR>(text.data()), length + 1);
    text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
    return text;
}

void SetClipboard(HWND owner, const std::u16string& text) {
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
    auto* units = static_cast<char16_t*>(GlobalLock(memory));
    std::copy(text.begin(), text.end(), units);
    units[text.size()] = u'\0';
    GlobalUnlock(memory);
    // The system takes the memory over here, so it is not freed.
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
}

// Empty when there is no tip window, so a search in it simply finds nothing.
std::u16string TipText() {
    HWND tip = win32::RefusalTipWindow();
    return tip != nullptr ? FieldUnits(tip) : std::u16string();
}

class KeptTextTest : public Win32WindowTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(KeptTextTest, FieldKeepsOnlyWhatTheFileKeeps) {
    const EditCase& c = GetParam();
    Start(RecordText("FALSE",
                     {Row(c.loaded), kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow}));
    HWND field = Find("Password1");
    ASSERT_EQ(win32::TextOf(field), c.loaded) << "a loaded text is kept";
    SetFocus(field);
    const int at = c.cursor < 0 ? static_cast<int>(c.loaded.size()) : c.cursor;
    SendMessageW(field, EM_SETSEL, static_cast<WPARAM>(at), at);
    Pump();
    const int cues = win32::RefusalCues();

    switch (c.input) {
    case Input::Typed:
        // As TranslateMessage posts them: one WM_CHAR per UTF-16 unit.
        for (const char16_t unit : c.text) {
            PostMessageW(field, WM_CHAR, unit, 1);
        }
        break;
    case Input::TypedAnsi:
        for (const char16_t unit : c.text) {
            PostMessageA(field, WM_CHAR, unit, 1);
        }
        break;
    case Input::Backspace:
        PostMessageW(field, WM_CHAR, VK_BACK, 1);
        break;
    case Input::CtrlV:
        SetClipboard(Main().Handle(), c.text);
        PostMessageW(field, WM_CHAR, 0x16, 1);
        break;
    case Input::MenuPaste:
        // What Paste on the field's own menu sends.
        SetClipboard(Main().Handle(), c.text);
        SendMessageW(field, WM_PASTE, 0, 0);
        break;
    case Input::UniChar:
        for (size_t i = 0; i < c.text.size(); ++i) {
            char32_t point = c.text[i];
            if (point >= 0xD800 && point <= 0xDBFF && i + 1 < c.text.size()) {
                point = 0x10000 + ((point - 0xD800) << 10) + (c.text[++i] - 0xDC00);
            }
            SendMessageW(field, WM_UNICHAR, point, 1);
        }
        break;
    case Input::ImeChar:
        for (const char16_t unit : c.text) {
            PostMessageW(field, WM_IME_CHAR, unit, 1);
        }
        break;
    case Input::ReplaceSel:
        // Another program (a screen reader, a typing aid) may do this.
        SendMessageW(field, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(c.text.c_str()));
        break;
    }
    Pump();

    EXPECT_EQ(win32::TextOf(field), c.shown);
    if (c.cued) {
        EXPECT_GT(win32::RefusalCues(), cues) << "a beep and a tip";
        EXPECT_TRUE(IsWindowVisible(win32::RefusalTipWindow()));
        const std::string cannot = forms::kCannotBeKept;
        EXPECT_NE(TipText().find(std::u16string(cannot.begin(), cannot.end())),
                  std::u16string::npos);
    } else {
        EXPECT_EQ(win32::RefusalCues(), cues) << "no cue for what is kept";
    }
    forms::Save1Click(Main());
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(FileBytes(), RecordText("FALSE", {Row(c.shown), kEmptyRow, kEmptyRow, kEmptyRow,
                                                kEmptyRow, kEmptyRow}));
}

// Typing is judged one character at a time, a paste as a whole: "|~|x" typed after "p@ss" loses
// only the second "|", while "abcł" pasted after "pw" adds nothing. What counts is the text that
// would result, not the piece put in: "~|" is harmless alone but makes "p|~|" after "p|", and
// deleting the x of "|~x|" would leave a separator.
INSTANTIATE_TEST_SUITE_P(
    Edits, KeptTextTest,
    ::testing::Values(
        EditCase{"TypedWesternEuropean", Input::Typed, "", -1, u"é€x", "\xE9\x80x", false},
        // Only the characters the code page holds enter; never a "?" and
        // never the best fit ("l" for "ł", "z" for "ź").
        EditCase{"TypedPolish", Input::Typed, "", -1, u"łódź",
                 "\xF3"
                 "d",
                 true},
        EditCase{"TypedCyrillic", Input::Typed, "pw", -1, u"Пароль", "pw", true},
        EditCase{"TypedOutsideThePlane", Input::Typed, "", -1, u"\U0001F600", "", true},
        EditCase{"TypedByAnAnsiSender", Input::TypedAnsi, "", -1, u"\xE9\x80", "\xE9\x80", false},
        EditCase{"TypedSeparatorEnd", Input::Typed, "p@ss", -1, u"|~|x", "p@ss|~x", true},
        EditCase{"TypedSeparatorInside", Input::Typed, "|~b", 2, u"|", "|~b", true},
        EditCase{"BackspaceMakesSeparator", Input::Backspace, "|~x|", 3, u"", "|~x|", true},
        EditCase{"BackspaceElsewhere", Input::Backspace, "|~x|", 4, u"", "|~x", false},
        EditCase{"CtrlVPlain", Input::CtrlV, "", -1, u"p@ss|~word", "p@ss|~word", false},
        EditCase{"CtrlVPolish", Input::CtrlV, "pw", -1, u"abcł", "pw", true},
        EditCase{"CtrlVCrLf", Input::CtrlV, "", -1, u"pw\r\n", "", true},
        EditCase{"CtrlVLf", Input::CtrlV, "", -1, u"pw\nnext", "", true},
        EditCase{"CtrlVCr", Input::CtrlV, "", -1, u"a\rb", "", true},
        EditCase{"CtrlVCtrlZ", Input::CtrlV, "", -1,
                 u"a\x1A"
                 u"b",
                 "", true},
        EditCase{"CtrlVSeparator", Input::CtrlV, "", -1, u"p@ss|~|word", "", true},
        EditCase{"MenuPastePolish", Input::MenuPaste, "", -1, u"ł", "", true},
        EditCase{"MenuPastePlain", Input::MenuPaste, "a", -1, u"bc", "abc", false},
        EditCase{"UniCharPolish", Input::UniChar, "", -1, u"ł", "", true},
        EditCase{"UniCharOutsideThePlane", Input::UniChar, "", -1, u"\U0001F600", "", true},
        EditCase{"UniCharWesternEuropean", Input::UniChar, "", -1, u"é", "\xE9", false},
        EditCase{"ImeCharPolish", Input::ImeChar, "", -1, u"ł", "", true},
        EditCase{"ImeCharWesternEuropean", Input::ImeChar, "", -1, u"é", "\xE9", false},
        EditCase{"ReplaceSelCyrillic", Input::ReplaceSel, "pw", -1, u"П", "pw", true},
        EditCase{"ReplaceSelSeparator", Input::ReplaceSel, "p|", -1, u"~|", "p|", true},
        // A lone LF and the C1 bytes that a load gives stay, and the field
        // can still be edited around them.
        EditCase{"LoadedLfKept", Input::Typed, "a\nb", -1, u"c", "a\nbc", false},
        EditCase{"LoadedC1Kept", Input::Typed, "\x81\x8D\x8F\x90\x9D", -1, u"z",
                 "\x81\x8D\x8F\x90\x9Dz", false}),
    [](const ::testing::TestParamInfo<EditCase>& row) { return std::string(row.param.name); });

// What an ANSI window of Wine gets for a character its code page lacks,
// which is why the fields take their characters as Unicode.
TEST(AnsiWindow, GetsTheCodePagesStandIn) {
    // The system's own EDIT: the program's fields are made with its own
    // instance, and the system's with user32's.
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr,
                                GetModuleHandleA("user32.dll"), nullptr);
    ASSERT_NE(edit, nullptr);
    for (const char16_t unit : std::u16string(u"łźП")) {
        PostMessageW(edit, WM_CHAR, unit, 1);
    }
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    const std::string got = win32::TextOf(edit);
    std::cout << "an ANSI EDIT got \"" << got << "\" for \"łźП\"\n";
    EXPECT_EQ(got.size(), 3u);
    EXPECT_NE(FieldUnits(edit), u"łźП");
    DestroyWindow(edit);
}

} // namespace

namespace {

using KeptTextUndoTest = Win32WindowTest;

// Ctrl+Z goes back to a text the field held, a loaded one with its LF too,
// without a cue.
TEST_F(KeptTextUndoTest, UndoBringsBackALoadedText) {
    Start(
        RecordText("FALSE", {Row("a\nb"), kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow}));
    HWND field = Find("Password1");
    SetFocus(field);
    // With everything selected, the "x" replaces the loaded text in one step that a single undo
    // can take back.
    SendMessageW(field, EM_SETSEL, 0, -1);
    PostMessageW(field, WM_CHAR, 'x', 1);
    Pump();
    ASSERT_EQ(win32::TextOf(field), "x");
    const int cues = win32::RefusalCues();
    // 0x1A is the character that Ctrl+Z produces. The LF it brings back would be refused in a
    // paste, as the CtrlVLf case shows.
    PostMessageW(field, WM_CHAR, 0x1A, 1);
    Pump();
    EXPECT_EQ(win32::TextOf(field), "a\nb");
    EXPECT_EQ(win32::RefusalCues(), cues);
}

} // namespace

namespace {

using KeptTextTipTest = Win32WindowTest;

// The tip names the refused character, except at a field whose description
// says it hides it, where an onlooker would learn a letter of what was meant.
TEST_F(KeptTextTipTest, NamesTheCharacterWhereTheFieldDoesNotHideIt) {
    Start();
    for (const char* name : {"Service1", "Name1", "Password1"}) {
        SCOPED_TRACE(name);
        HWND field = Find(name);
        SetFocus(field);
        PostMessageW(field, WM_CHAR, u'ł', 1);
        Pump();
        EXPECT_EQ(win32::TextOf(field), "");
        const bool hides = forms::FindControl(forms::MainForm(), name)->secrecy.tipHidesCharacter;
        EXPECT_EQ(TipText(), forms::RefusalTip({store::Refusal::Kind::Character, U'ł'}, hides));
    }
}

} // namespace
