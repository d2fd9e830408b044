// The description of the two windows against the designed tables, row by
// row: a caption, a place or a tab stop that drifts fails here, for both
// builds at once.
#include "forms/bindings.h"
#include "forms/form.h"

#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <set>

namespace {

using forms::Font;
using forms::Kind;

constexpr Kind Label = Kind::Label;
constexpr Kind Picture = Kind::Picture;
constexpr Kind Panel = Kind::Panel;
constexpr Kind Edit = Kind::Edit;
constexpr Kind Box = Kind::CheckBox;
constexpr Kind Button = Kind::Button;
constexpr Font D = Font::Design;
constexpr Font U = Font::Underlined;
constexpr Font H = Font::Heading;
constexpr int Fits = forms::kFitsText;
constexpr int None = forms::kNoTabStop;

struct Row {
    Kind kind;
    const char* name;
    const char* caption;
    int left, top, width, height;
    Font font;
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

struct Case {
    const forms::Form* form;
    Row row;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.form->className << "." << c.row.name;
}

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

TEST_P(DesignedControl, MatchesTheDesign) {
    const Row& want = GetParam().row;
    const forms::Control* got = forms::FindControl(*GetParam().form, want.name);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->kind, want.kind);
    EXPECT_EQ(got->caption, want.caption);
    EXPECT_EQ(got->left, want.left);
    EXPECT_EQ(got->top, want.top);
    EXPECT_EQ(got->width, want.width);
    EXPECT_EQ(got->height, want.height);
    EXPECT_EQ(got->font, want.font);
    EXPECT_EQ(got->tabOrder, want.tabOrder);
    EXPECT_EQ(got->parent, want.parent);
}

INSTANTIATE_TEST_SUITE_P(Forms, DesignedControl, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& param) {
                             return param.param.form->className + "_" + param.param.row.name;
                         });

// Nothing beyond the designed controls, and created in tab order, which is
// the order both builds give the focus in.
TEST(FormDescription, HoldsTheDesignedControlsInTabOrder) {
    for (const auto& [form, rows] :
         {std::pair{&forms::MainForm(),
                    std::vector<Row>(std::begin(kMainRows), std::end(kMainRows))},
          std::pair{&forms::HelpForm(),
                    std::vector<Row>(std::begin(kHelpRows), std::end(kHelpRows))}}) {
        SCOPED_TRACE(form->className);
        std::set<std::string> designed;
        for (const Row& row : rows) {
            designed.insert(row.name);
        }
        std::set<std::string> described;
        int lastTab = -1;
        for (const forms::Control& control : form->controls) {
            described.insert(control.name);
            if (control.tabOrder != forms::kNoTabStop) {
                EXPECT_EQ(control.tabOrder, lastTab + 1) << control.name;
                lastTab = control.tabOrder;
            }
        }
        EXPECT_EQ(described, designed);
        EXPECT_EQ(described.size(), form->controls.size()) << "a name given twice";
    }
}

// The windows themselves: class, name, caption, client size, border.
TEST(FormDescription, Windows) {
    const struct {
        const forms::Form& form;
        const char* className;
        const char* name;
        const char* caption;
        int clientWidth, clientHeight;
        bool maximiseBox, staysOnTop;
    } rows[] = {
        {forms::MainForm(), "TPassword", "Password", "Quillet", 534, 279, false, false},
        {forms::HelpForm(), "THelp", "Help", "Help", 481, 248, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.className);
        EXPECT_EQ(row.form.className, row.className);
        EXPECT_EQ(row.form.name, row.name);
        EXPECT_EQ(row.form.caption, row.caption);
        EXPECT_EQ(row.form.clientWidth, row.clientWidth);
        EXPECT_EQ(row.form.clientHeight, row.clientHeight);
        EXPECT_EQ(row.form.maximiseBox, row.maximiseBox);
        EXPECT_EQ(row.form.staysOnTop, row.staysOnTop);
    }
    EXPECT_TRUE(forms::HelpForm().menus.empty());
}

TEST(FormDescription, MainMenuWithItemsAndSeparator) {
    std::vector<std::string> menus;
    for (const forms::Menu& menu : forms::MainForm().menus) {
        std::string line = menu.name + " " + menu.caption + ":";
        for (const forms::MenuItem& item : menu.items) {
            line += " " + item.name + (item.caption.empty() ? " -" : " " + item.caption);
        }
        menus.push_back(line);
    }
    EXPECT_EQ(menus, (std::vector<std::string>{"File1 &File: Save1 &Save N1 - Exit1 &Exit",
                                               "Help1 &Help: About1 &About"}));
}

// Which handler answers which control and event; a handler of the row
// family gets its row.
TEST(FormDescription, BindingsAnswerTheDesignedControlsAndEvents) {
    std::multimap<std::string, std::string> bound;
    const char* events[] = {"creation", "click", "pointer move"};
    for (const auto& binding : forms::MainBindings()) {
        std::string what = events[static_cast<int>(binding.event)];
        if (binding.row != 0) {
            what.append(" ").append(std::to_string(binding.row));
        }
        bound.emplace(binding.control, what);
    }
    const std::multimap<std::string, std::string> designed = {
        {"Password", "creation"},
        {"Password", "pointer move"},
        {"Password1", "pointer move 1"},
        {"Password2", "pointer move 2"},
        {"Password3", "pointer move 3"},
        {"Password4", "pointer move 4"},
        {"Password5", "pointer move 5"},
        {"Password6", "pointer move 6"},
        {"Encrypt", "click"},
        {"Save1", "click"},
        {"SaveandExit", "click"},
        {"QuitButton", "click"},
        {"Exit1", "click"},
        {"ClearAllFieldsButton", "click"},
        {"HelpButton", "click"},
        {"About1", "click"},
    };
    EXPECT_EQ(bound, designed);
    ASSERT_EQ(forms::HelpBindings().size(), 1u);
    EXPECT_EQ(forms::HelpBindings()[0].control, "Button1");
    EXPECT_EQ(forms::HelpBindings()[0].event, forms::Event::Click);
}

} // namespace
