// The description of the two windows against the designed tables, row by
// row: a caption, a place or a tab stop that drifts fails here, for both
// builds at once.
#include "form_rows.h"
#include "forms/bindings.h"
#include "forms/commands.h"
#include "forms/form.h"
#include "forms/password_mask.h"

#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <set>

namespace {

using forms::Font;
using forms::Kind;

// These aliases shadow nothing in forms; a row's kind and font are compared with the described
// control's own values, so Box in a table stands for Kind::CheckBox.
constexpr Kind Label = Kind::Label;
constexpr Kind Picture = Kind::Picture;
constexpr Kind Panel = Kind::Panel;
constexpr Kind Edit = Kind::Edit;
constexpr Kind Box = Kind::CheckBox;
constexpr Kind Button = Kind::Button;
constexpr Font D = Font::Design;
constexpr Font U = Font::Underlined;
constexpr Font H = Font::Heading;
// A width of Fits is compared as it stands: the test expects the described control to carry the
// marker kFitsText itself, not a width measured from its text.
constexpr int Fits = forms::kFitsText;
// No place in the designed tab order.
constexpr int None = -1;

// The tables fill these fields by position, so a field added or moved in the middle shifts the
// values of the rows. The parent comes last because it has a default, which rows placed directly
// in the window rely on.
struct Row {
    Kind kind;
    const char* name;
    const char* caption;
    int left, top, width, height;
    Font font;
    // MatchesTheDesign leaves this number out; HoldsTheDesignedControlsInTabOrder uses it to sort
    // names, so what counts is the order the numbers give.
    int tabOrder;
    const char* parent = "";
};

// The main window: labels and picture, the grid, the commands.
const Row kMainRows[] = {
    {Label, "Label1", "Welcome to the Quillet!", 24, 16, Fits, 19, H, None},
    {Label, "Label4", "Service:", 24, 40, 39, 13, D, None},
    {Label, "Label2", "Login Name:", 152, 40, 60, 13, D, None},
    {Label, "Label3", "Password:", 280, 40, 49, 13, D, None},
    {Label, "Label5", "Work", 408, 40, 26, 13, D, None},
    {Label, "Label6", "Home", 448, 40, 28, 13, D, None},
    {Label, "Label7", "School", 488, 40, 33, 13, D, None},
    {Picture, "Image1", "", 336, 0, 33, 33, D, None},
    {Edit, "Service1", "", 24, 56, 121, 21, D, 0},
    {Edit, "Name1", "", 152, 56, 121, 21, D, 1},
    {Edit, "Password1", "", 280, 56, 121, 21, D, 2},
    {Box, "Workbox1", "Workbox1", 416, 56, 17, 17, D, 3},
    {Box, "Homebox1", "Homebox1", 456, 56, 17, 17, D, 4},
    {Box, "SchoolBox1", "Schoolbox1", 496, 56, 17, 17, D, 5},
    {Edit, "Service2", "", 24, 80, 121, 21, D, 6},
    {Edit, "Name2", "", 152, 80, 121, 21, D, 7},
    {Edit, "Password2", "", 280, 80, 121, 21, D, 8},
    {Box, "Workbox2", "Workbox2", 416, 80, 17, 17, D, 9},
    {Box, "Homebox2", "Homebox2", 456, 80, 17, 17, D, 10},
    {Box, "Schoolbox2", "Schoolbox2", 496, 80, 17, 17, D, 11},
    {Edit, "Service3", "", 24, 104, 121, 21, D, 12},
    {Edit, "Name3", "", 152, 104, 121, 21, D, 13},
    {Edit, "Password3", "", 280, 104, 121, 21, D, 14},
    {Box, "Workbox3", "Workbox3", 416, 104, 17, 17, D, 15},
    {Box, "Homebox3", "Homebox3", 456, 104, 17, 17, D, 16},
    {Box, "Schoolbox3", "Schoolbox3", 496, 104, 17, 17, D, 17},
    {Edit, "Service4", "", 24, 128, 121, 21, D, 18},
    {Edit, "Name4", "", 152, 128, 121, 21, D, 19},
    {Edit, "Password4", "", 280, 128, 121, 21, D, 20},
    {Box, "Workbox4", "Workbox4", 416, 128, 17, 17, D, 21},
    {Box, "Homebox4", "Homebox4", 456, 128, 17, 17, D, 22},
    {Box, "Schoolbox4", "Schoolbox4", 496, 128, 17, 17, D, 23},
    {Edit, "Service5", "", 24, 152, 121, 21, D, 24},
    {Edit, "Name5", "", 152, 152, 121, 21, D, 25},
    {Edit, "Password5", "", 280, 152, 121, 21, D, 26},
    {Box, "Workbox5", "Workbox5", 416, 152, 17, 17, D, 27},
    {Box, "Homebox5", "Homebox5", 456, 152, 17, 17, D, 28},
    {Box, "Schoolbox5", "Schoolbox5", 496, 152, 17, 17, D, 29},
    {Edit, "Service6", "", 24, 176, 121, 21, D, 30},
    {Edit, "Name6", "", 152, 176, 121, 21, D, 31},
    {Edit, "Password6", "", 280, 176, 121, 21, D, 32},
    {Box, "Workbox6", "Workbox6", 416, 176, 17, 17, D, 33},
    {Box, "Homebox6", "Homebox6", 456, 176, 17, 17, D, 34},
    {Box, "Schoolbox6", "Schoolbox6", 496, 176, 17, 17, D, 35},
    {Box, "Encrypt", "&Mask Passwords", 152, 208, 113, 17, D, 36},
    {Button, "SaveandExit", "Save and Exit", 104, 240, 75, 25, D, 37},
    {Button, "QuitButton", "Cancel", 184, 240, 75, 25, D, 38},
    {Button, "HelpButton", "Help", 264, 240, 75, 25, D, 39},
    {Button, "ClearAllFieldsButton", "&Clear All Fields", 416, 208, 89, 25, D, 40},
};

// The help window; the panel's three labels are placed in the panel.
const Row kHelpRows[] = {
    {Picture, "Image1", "", 8, 8, 33, 33, D, None},
    {Label, "Label20", "Quillet v. 1.0", 80, 8, Fits, 13, D, None},
    {Panel, "Panel1", "", 8, 48, 465, 49, D, 1},
    {Label, "Label10", "Store: BBS, Online Service, and WWW passwords in your Quillet!", 0, 0, Fits,
     13, D, None, "Panel1"},
    {Label, "Label8",
     "Quillet is a place to store all of your Internet passwords so that you don't need to ", 0, 16,
     Fits, 13, D, None, "Panel1"},
    {Label, "Label19", "remember them.  Just look them up!", 0, 32, 167, 13, D, None, "Panel1"},
    {Label, "Label21", "Field Descriptions for Quillet", 8, 104, Fits, 19, H, None},
    {Label, "Label23", ":", 310, 108, 3, 13, D, None},
    {Label, "Label9", "SERVICE:", 8, 128, 49, 13, U, None},
    {Label, "Label1", "What online service, or networks that you have accounts with.", 144, 128,
     295, 13, D, None},
    {Label, "Label11", "LOGIN NAME:", 8, 144, 70, 13, U, None},
    {Label, "Label3", "Your login name/user name describing who you are to that service.", 144, 144,
     315, 13, D, None},
    {Label, "Label12", "PASSWORD:", 8, 160, 66, 13, U, None},
    {Label, "Label4", "Your password for that service.", 144, 160, 146, 13, D, None},
    {Label, "Label13", "WORK, HOME, SCHOOL: ", 8, 176, 128, 13, U, None},
    {Label, "Label5", "Whether you primarily use the service at work, home or school.", 144, 176,
     295, 13, D, None},
    {Label, "Label14", "MASK PASSWORDS:", 8, 192, 106, 13, U, None},
    {Label, "Label6", "Protects password fields from on-lookers by using an asterisk mask.", 144,
     192, 316, 13, D, None},
    {Button, "Button1", "OK", 144, 216, 75, 25, D, 0},
};

// Cases() takes the form's address when the suite is instantiated and the test reads it later, so
// MainForm() and HelpForm() must return references to forms that outlive the call. The row is a
// copy.
struct Case {
    const forms::Form* form;
    Row row;
};

// GoogleTest finds this overload by argument-dependent lookup, which is why it stands in the
// namespace of Case. A failing Label1 of the main window prints as TPassword.Label1 instead of raw
// bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.form->className << "." << c.row.name;
}

// Joins each table with the form it describes, so that one parameterised test covers both windows
// and a new row becomes a test of its own.
std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const Row& row : kMainRows) {
        cases.push_back({&forms::MainForm(), row});
    }
    for (const Row& row : kHelpRows) {
        cases.push_back({&forms::HelpForm(), row});
    }
    return cases;
}

class DesignedControl : public ::testing::TestWithParam<Case> {};

// Looks the control up by name, so the order of the form's controls plays no part here. Controls
// that the tables lack go unnoticed too; the tab order test below catches both.
TEST_P(DesignedControl, MatchesTheDesign) {
    const Row& want = GetParam().row;
    const forms::Control* got = forms::FindControl(*GetParam().form, want.name);
    // An assertion rather than an expectation: the lines below dereference the pointer, so a
    // missing control has to end the test here.
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->kind, want.kind);
    EXPECT_EQ(got->caption, want.caption);
    EXPECT_EQ(got->left, want.left);
    EXPECT_EQ(got->top, want.top);
    EXPECT_EQ(got->width, want.width);
    EXPECT_EQ(got->height, want.height);
    EXPECT_EQ(got->font, want.font);
    EXPECT_EQ(got->parent, want.parent);
}

INSTANTIATE_TEST_SUITE_P(Forms, DesignedControl, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& param) {
                             // Test names must be unique within a suite, and Image1 and Label1
                             // occur in both windows; the class name keeps them apart, as in
                             // TPassword_Image1 and THelp_Image1. Class and control names may
                             // therefore hold only letters, digits and underscores.
                             return param.param.form->className + "_" + param.param.row.name;
                         });

// Nothing beyond the designed controls, and those that take the focus
// created in the designed tab order, which is the order both builds give
// the focus in.
TEST(FormDescription, HoldsTheDesignedControlsInTabOrder) {
    // The tables are arrays of different lengths, hence of different types. Copying each into a
    // vector gives both pairs one type, which the braced list needs to be looped over.
    for (const auto& [form, rows] :
         {std::pair{&forms::MainForm(),
                    std::vector<Row>(std::begin(kMainRows), std::end(kMainRows))},
          std::pair{&forms::HelpForm(),
                    std::vector<Row>(std::begin(kHelpRows), std::end(kHelpRows))}}) {
        // Both windows run through the same expectations, so the trace tells which one a failure
        // belongs to.
        SCOPED_TRACE(form->className);
        std::set<std::string> designed;
        // The map sorts by tab number, so the tables may list controls in another order: in the
        // help table the number 0 stands in the last row.
        std::map<int, std::string> designedTabOrder;
        for (const Row& row : rows) {
            designed.insert(row.name);
            if (TakesFocus(row.kind)) {
                // Guards the table itself: a row of a kind that takes the focus must have a
                // number. A number on a row of another kind is ignored.
                EXPECT_NE(row.tabOrder, None) << row.name;
                // emplace keeps the first name for a number. If two rows share one, the second is
                // missing from the wanted order and the comparison with focusOrder fails.
                designedTabOrder.emplace(row.tabOrder, row.name);
            }
        }
        std::set<std::string> described;
        std::vector<std::string> focusOrder;
        // The names are gathered in the order of form->controls, without sorting, because that
        // order is what is being tested.
        for (const forms::Control& control : form->controls) {
            described.insert(control.name);
            if (TakesFocus(control.kind)) {
                focusOrder.push_back(control.name);
            }
        }
        std::vector<std::string> wanted;
        for (const auto& [tab, name] : designedTabOrder) {
            wanted.push_back(name);
        }
        // Set equality fails on a missing name as well as on an extra one, and letter case counts:
        // SchoolBox1 in the first row is not Schoolbox1.
        EXPECT_EQ(described, designed);
        // The set drops repeated names, so it is smaller than the list of controls as soon as one
        // name occurs twice, which the comparison above cannot see.
        EXPECT_EQ(described.size(), form->controls.size()) << "a name given twice";
        // Vectors compare element by element, so two controls that swap places fail here though
        // both sets are equal.
        EXPECT_EQ(focusOrder, wanted);
    }
}

// The windows themselves: class, name, caption, client size, frame.
struct WindowRow {
    // A function rather than a form: the table stores only its address, and the form is asked for
    // when the test body calls it.
    const forms::Form& (*form)();
    const char* className;
    const char* name;
    const char* caption;
    int clientWidth, clientHeight;
    forms::Frame frame;
};

// The two windows differ in every frame flag except minimiseBox, so a description that gave both
// the same frame would fail.
const WindowRow kWindows[] = {
    {forms::MainForm,
     "TPassword",
     "Password",
     "Quillet",
     534,
     279,
     {.minimiseBox = true, .maximiseBox = false, .staysOnTop = false, .taskBarEntry = true}},
    {forms::HelpForm,
     "THelp",
     "Help",
     "Help",
     481,
     248,
     {.minimiseBox = true, .maximiseBox = true, .staysOnTop = true, .taskBarEntry = false}},
};

class DesignedWindow : public ::testing::TestWithParam<WindowRow> {};

// The frame is compared flag by flag, so that a failure names the flag. A flag added to
// forms::Frame is not checked until it gets a line here.
TEST_P(DesignedWindow, MatchesTheDesign) {
    const WindowRow& want = GetParam();
    const forms::Form& got = want.form();
    EXPECT_EQ(got.className, want.className);
    EXPECT_EQ(got.name, want.name);
    EXPECT_EQ(got.caption, want.caption);
    EXPECT_EQ(got.clientWidth, want.clientWidth);
    EXPECT_EQ(got.clientHeight, want.clientHeight);
    EXPECT_EQ(got.frame.minimiseBox, want.frame.minimiseBox);
    EXPECT_EQ(got.frame.maximiseBox, want.frame.maximiseBox);
    EXPECT_EQ(got.frame.staysOnTop, want.frame.staysOnTop);
    EXPECT_EQ(got.frame.taskBarEntry, want.frame.taskBarEntry);
}

INSTANTIATE_TEST_SUITE_P(Forms, DesignedWindow, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<WindowRow>& param) {
                             return std::string(param.param.className);
                         });

// Which fields keep what from whoever looks on: the password fields keep
// their copies private and their tips without the refused character.
TEST(FormDescription, KeepsSecretsWhereDesigned) {
    std::vector<std::string> copiesPrivate;
    std::vector<std::string> tipsHideCharacter;
    // Both windows are searched, so a flag set on a control of the help window, or on a main
    // window control other than the six password fields, lands in the lists and fails the
    // comparison.
    for (const forms::Form* form : {&forms::MainForm(), &forms::HelpForm()}) {
        for (const forms::Control& control : form->controls) {
            if (control.secrecy.copiesPrivate) {
                copiesPrivate.push_back(form->className + "." + control.name);
            }
            // The two flags are collected apart from each other: a field that has one without the
            // other makes just one of the lists differ.
            if (control.secrecy.tipHidesCharacter) {
                tipsHideCharacter.push_back(form->className + "." + control.name);
            }
        }
    }
    // The lists are vectors, so the six fields must also come in this order among the form's
    // controls.
    const std::vector<std::string> passwords = {"TPassword.Password1", "TPassword.Password2",
                                                "TPassword.Password3", "TPassword.Password4",
                                                "TPassword.Password5", "TPassword.Password6"};
    EXPECT_EQ(copiesPrivate, passwords);
    EXPECT_EQ(tipsHideCharacter, passwords);
}

TEST(FormDescription, HelpWindowHasNoMenus) {
    EXPECT_TRUE(forms::HelpForm().menus.empty());
}

// Flattens each menu to one line, so that one comparison covers the names, captions and order of
// menus and items.
TEST(FormDescription, MainMenuWithItemsAndSeparator) {
    std::vector<std::string> menus;
    for (const forms::Menu& menu : forms::MainForm().menus) {
        std::string line = menu.name + " " + menu.caption + ":";
        for (const forms::MenuItem& item : menu.items) {
            // An item with an empty caption counts as a separator and is written as a dash: N1
            // adds " N1 -", while Exit1 adds " Exit1 &Exit".
            line += " " + item.name + (item.caption.empty() ? " -" : " " + item.caption);
        }
        menus.push_back(line);
    }
    EXPECT_EQ(menus, (std::vector<std::string>{"File1 &File: Save1 &Save N1 - Exit1 &Exit",
                                               "Help1 &Help: About1 &About"}));
}

// Which handler answers which control and event; a handler of the row
// family gets its row.
template <typename Window> using Handler = void (*)(Window&, int);

// Turns bindings into readable lines, so that a failure shows words instead of function addresses.
// The result is a multiset: the order of the bindings does not matter, but a binding given twice
// appears twice and fails the comparison.
template <typename Window>
std::multiset<std::string> Described(const std::vector<forms::Binding<Window>>& bindings,
                                     const std::map<Handler<Window>, std::string>& names) {
    // Indexed by the numeric value of the binding's event, so the words must follow the
    // enumeration's order, starting at 0. A new event needs its word here, or the lookup runs past
    // the end of the array.
    const char* events[] = {"creation", "click", "pointer move"};
    std::multiset<std::string> bound;
    for (const auto& binding : bindings) {
        // Handlers are recognised by address. One that is not in the map reads "another handler",
        // which no designed line contains, so it fails the test instead of being passed over.
        const auto name = names.find(binding.handler);
        std::string what = binding.control + " " + events[static_cast<int>(binding.event)];
        // Row 0 means that the binding belongs to no row, and no number is written. The binding of
        // Password3 has row 3 and gives "Password3 pointer move 3: PasswordMouseMove".
        if (binding.row != 0) {
            what.append(" ").append(std::to_string(binding.row));
        }
        bound.insert(what + ": " + (name != names.end() ? name->second : "another handler"));
    }
    return bound;
}

TEST(FormDescription, MainBindingsAnswerTheDesignedControlsEventsAndHandlers) {
    using forms::MainWindow;
    using forms::On;
    // The keys are instantiations of On for this window type, since those are the functions a
    // binding holds. A handler bound in another way would not be found.
    const std::map<Handler<MainWindow>, std::string> names = {
        {On<forms::FormCreate, MainWindow>, "FormCreate"},
        {On<forms::FormMouseMove, MainWindow>, "FormMouseMove"},
        {On<forms::PasswordMouseMove, MainWindow>, "PasswordMouseMove"},
        {On<forms::EncryptClick, MainWindow>, "EncryptClick"},
        {On<forms::Save1Click, MainWindow>, "Save1Click"},
        {On<forms::SaveandExitClick, MainWindow>, "SaveandExitClick"},
        {On<forms::QuitButtonClick, MainWindow>, "QuitButtonClick"},
        {On<forms::ClearAllFieldsButtonClick, MainWindow>, "ClearAllFieldsButtonClick"},
        {On<forms::HelpButtonClick, MainWindow>, "HelpButtonClick"},
        {On<forms::About1Click, MainWindow>, "About1Click"},
    };
    // "Password" without a number is the name of the main window itself, not of a field.
    // QuitButtonClick stands here twice because the Cancel button and the Exit menu item share it.
    const std::multiset<std::string> designed = {
        "Password creation: FormCreate",
        "Password pointer move: FormMouseMove",
        "Password1 pointer move 1: PasswordMouseMove",
        "Password2 pointer move 2: PasswordMouseMove",
        "Password3 pointer move 3: PasswordMouseMove",
        "Password4 pointer move 4: PasswordMouseMove",
        "Password5 pointer move 5: PasswordMouseMove",
        "Password6 pointer move 6: PasswordMouseMove",
        "Encrypt click: EncryptClick",
        "Save1 click: Save1Click",
        "SaveandExit click: SaveandExitClick",
        "QuitButton click: QuitButtonClick",
        "Exit1 click: QuitButtonClick",
        "ClearAllFieldsButton click: ClearAllFieldsButtonClick",
        "HelpButton click: HelpButtonClick",
        "About1 click: About1Click",
    };
    EXPECT_EQ(Described(forms::MainBindings(), names), designed);
}

TEST(FormDescription, HelpBindingsAnswerTheDesignedControlsEventsAndHandlers) {
    const std::map<Handler<forms::FormWindow>, std::string> names = {
        {forms::On<forms::Button1Click, forms::FormWindow>, "Button1Click"},
    };
    // The whole multiset is compared, so any further binding in the help window fails as well.
    EXPECT_EQ(Described(forms::HelpBindings(), names),
              std::multiset<std::string>{"Button1 click: Button1Click"});
}

} // namespace
