// The texts a user reads, against the design's words, row by row: a
// message, a tip or a name that drifts fails here, for both builds at once.
#include "forms/form.h"
#include "forms/texts.h"
#include "platform/io_error.h"
#include "row_names.h"
#include "store/unkept_text.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace {

using store::Location;
using store::TextCell;
using store::Unkept;

struct MessageRow {
    int code;
    const char* message;
};

// Codes with a text of their own come first; the rest fall back to "I/O error" and the number, as
// 32 does.
const MessageRow kMessages[] = {
    {2, "File not found"},
    {3, "Invalid filename"},
    {4, "Too many open files"},
    {5, "File access denied"},
    {100, "Read beyond end of file"},
    {101, "Disk full"},
    {106, "Invalid numeric input"},
    {32, "I/O error 32"},
    {112, "I/O error 112"},
    {223, "I/O error 223"},
    {1117, "I/O error 1117"},
    // A file that a rewrite in place left torn.
    {1392, "I/O error 1392"},
    {0, "I/O error 0"},
};

class IoErrorMessage : public ::testing::TestWithParam<MessageRow> {};

TEST_P(IoErrorMessage, FollowsCode) {
    // Goes through ErrorMessage, as the other exception types below do, so the choice by exception
    // type is tested along with the words.
    EXPECT_EQ(forms::ErrorMessage(platform::IoError(GetParam().code)), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Codes, IoErrorMessage, ::testing::ValuesIn(kMessages),
                         [](const ::testing::TestParamInfo<MessageRow>& param) {
                             // The code is the test's name, as in Code32, so a code may stand in
                             // the table only once and may not be negative.
                             return "Code" + std::to_string(param.param.code);
                         });

struct UnkeptRow {
    const char* name;
    int row;
    TextCell cell;
    Unkept why;
    const char* message;
};

// Ending in "|~" is a case apart from holding "|~|": set before a separator, such a text gives
// "|~|~|", where the separator is found two characters too early.
const UnkeptRow kUnkept[] = {
    {"PasswordEndsInSeparatorStart", 2, TextCell::Password, Unkept::SeparatorStart,
     "Nothing was saved: the password in row 2 ends in \"|~\", which Password.Txt cannot keep"},
    {"ServiceHoldsSeparator", 1, TextCell::Service, Unkept::Separator,
     "Nothing was saved: the service in row 1 holds \"|~|\", which Password.Txt cannot keep"},
    {"LoginNameHoldsLineBreak", 6, TextCell::LoginName, Unkept::LineBreak,
     "Nothing was saved: the login name in row 6 holds a line break, which Password.Txt cannot "
     "keep"},
    {"PasswordHoldsCtrlZ", 3, TextCell::Password, Unkept::EndOfFileMark,
     "Nothing was saved: the password in row 3 holds Ctrl+Z, which Password.Txt cannot keep"},
};

class UnkeptTextMessage : public ::testing::TestWithParam<UnkeptRow> {};

TEST_P(UnkeptTextMessage, NamesTheTextAndWhy) {
    const UnkeptRow& c = GetParam();
    EXPECT_EQ(forms::ErrorMessage(store::UnkeptText(c.row, c.cell, c.why)), c.message);
}

INSTANTIATE_TEST_SUITE_P(Rows, UnkeptTextMessage, ::testing::ValuesIn(kUnkept), RowName<UnkeptRow>);

TEST(ErrorMessage, OfAnotherExceptionIsItsOwn) {
    // An exception of another type keeps its own what() text, without prefix or code.
    EXPECT_EQ(forms::ErrorMessage(std::runtime_error(forms::kHelpWindowNotMade)),
              "The help window could not be created");
    // The box text is the message with a full stop added.
    EXPECT_EQ(forms::ErrorBoxText("File access denied"), "File access denied.");
}

struct TipRow {
    const char* name;
    store::Refusal refusal;
    // Changes only the tip that would show the character: the Separator row sets it and still
    // expects "|~|" to be named.
    bool hidesCharacter;
    std::u16string tip;
};

using Kind = store::Refusal::Kind;

// The code point is written in hexadecimal with at least four digits, so U+0142 is padded. U+1F600
// takes two UTF-16 units in the tip but must be named as one character, not as two surrogates.
const TipRow kTips[] = {
    {"Character",
     {Kind::Character, U'ł'},
     false,
     u"\"ł\" (U+0142) cannot be kept: Password.Txt holds only Western European (Windows-1252) "
     u"characters."},
    {"CharacterBeyondTheFirstPlane",
     {Kind::Character, U'\U0001F600'},
     false,
     u"\"\U0001F600\" (U+1F600) cannot be kept: Password.Txt holds only Western European "
     u"(Windows-1252) characters."},
    {"CharacterHidden",
     {Kind::Character, U'ł'},
     true,
     u"This character cannot be kept: Password.Txt holds only Western European (Windows-1252) "
     u"characters."},
    {"LineBreak",
     {Kind::LineBreak},
     false,
     u"A line break cannot be kept: each field holds one line."},
    {"EndOfFileMark",
     {Kind::EndOfFileMark},
     false,
     u"Ctrl+Z cannot be kept: Password.Txt would end there."},
    {"Separator",
     {Kind::Separator},
     true,
     u"\"|~|\" cannot be kept: Password.Txt separates its fields with it."},
};

class RefusalTip : public ::testing::TestWithParam<TipRow> {};

TEST_P(RefusalTip, NamesWhatCannotBeKept) {
    const TipRow& c = GetParam();
    // The forms:: prefix is needed: inside the test body the bare name RefusalTip means the
    // fixture class. The same goes for SpokenName below.
    EXPECT_EQ(forms::RefusalTip(c.refusal, c.hidesCharacter), c.tip);
}

INSTANTIATE_TEST_SUITE_P(Rows, RefusalTip, ::testing::ValuesIn(kTips), RowName<TipRow>);

struct SpokenRow {
    const char* name;
    const forms::Form& (*form)();
    const char* control;
    const char* spoken;
    const char* description;
};

// Spoken names leave out the caption's access key mark: "&Mask Passwords" is read as "Mask
// Passwords". The colon of "Service:" stays. The first column must be unique, so the two controls
// called Image1 get the names MainImage1 and HelpImage1.
const SpokenRow kSpoken[] = {
    {"Service1", forms::MainForm, "Service1", "Service, row 1", ""},
    {"Name4", forms::MainForm, "Name4", "Login name, row 4", ""},
    {"Password6", forms::MainForm, "Password6", "Password, row 6",
     "While Mask Passwords is ticked this field may show asterisks instead of the password."},
    {"SchoolBox1", forms::MainForm, "SchoolBox1", "School, row 1", ""},
    {"Encrypt", forms::MainForm, "Encrypt", "Mask Passwords",
     "Protects password fields from on-lookers by using an asterisk mask."},
    {"ClearAllFieldsButton", forms::MainForm, "ClearAllFieldsButton", "Clear All Fields", ""},
    {"Label4", forms::MainForm, "Label4", "Service:", ""},
    {"MainImage1", forms::MainForm, "Image1", "Quillet icon", ""},
    {"HelpImage1", forms::HelpForm, "Image1", "Quillet icon", ""},
    {"HelpPanel1", forms::HelpForm, "Panel1", "Introduction", ""},
    {"HelpButton1", forms::HelpForm, "Button1", "OK", ""},
};

class SpokenName : public ::testing::TestWithParam<SpokenRow> {};

// What a screen reader says for a control, in both builds.
TEST_P(SpokenName, ReadsTheDesignedWords) {
    const SpokenRow& c = GetParam();
    const forms::Control* control = forms::FindControl(c.form(), c.control);
    // Stops before the null pointer is dereferenced when the form has no such control.
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(forms::SpokenName(*control), c.spoken);
    // Checked for the rows with an empty text too, so a description that turns up on another
    // listed control fails.
    EXPECT_EQ(control->accessibleDescription, c.description);
}

INSTANTIATE_TEST_SUITE_P(Rows, SpokenName, ::testing::ValuesIn(kSpoken), RowName<SpokenRow>);

// A screen reader names the grid's controls by column and row.
TEST(CellAccessibleName, NamesColumnAndRow) {
    std::vector<std::string> names;
    // The expected names follow the order of kCells, so a cell added or moved there changes this
    // list as well.
    for (const forms::Cell cell : forms::kCells) {
        names.push_back(forms::CellAccessibleName(cell, 4));
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"Service, row 4", "Login name, row 4", "Password, row 4",
                                        "Work, row 4", "Home, row 4", "School, row 4"}));
}

} // namespace
