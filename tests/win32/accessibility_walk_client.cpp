// quillet.exe as a screen reader that walks the windows' trees meets it,
// and the states it hears: ticked, focused, focusable, protected.
#include "screen_reader_client.h"

namespace {

using namespace reader_client;

// A reader that walks each window's tree, rather than following the focus,
// hears every control, in tab order, as the focus would read it.
class WalkedByAScreenReader : public ::testing::TestWithParam<const forms::Form*> {};

TEST_P(WalkedByAScreenReader, HearsEveryControl) {
    const forms::Form& form = *GetParam();
    IAccessible* window = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(RunningQuillet::Window(form),
                                         static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                         reinterpret_cast<void**>(&window)),
              S_OK);
    std::vector<Read> heard;
    Walk(window, heard);
    window->Release();
    ASSERT_EQ(heard.size(), form.controls.size());
    for (size_t i = 0; i < heard.size(); ++i) {
        const forms::Control& want = form.controls[i];
        SCOPED_TRACE(want.name);
        EXPECT_EQ(heard[i].name, forms::SpokenName(want));
        EXPECT_EQ(heard[i].role, LinuxRole(want.kind));
        EXPECT_EQ(heard[i].description, want.accessibleDescription);
    }
}

INSTANTIATE_TEST_SUITE_P(Quillet, WalkedByAScreenReader,
                         ::testing::Values(&forms::MainForm(), &forms::HelpForm()),
                         [](const ::testing::TestParamInfo<const forms::Form*>& form) {
                             return form.param->className;
                         });

std::vector<Row> CheckBoxRows() {
    std::vector<Row> rows;
    for (const Row& row : Rows()) {
        if (row.control->kind == forms::Kind::CheckBox) {
            rows.push_back(row);
        }
    }
    return rows;
}

// A ticked box is heard ticked, and unticked again when it is cleared:
// ticked as a user ticks it, so that Mask Passwords really masks.
class TickedByAUser : public ::testing::TestWithParam<Row> {};

TEST_P(TickedByAUser, IsHeardTicked) {
    HWND box = RunningQuillet::Control(*GetParam().form, GetParam().control->name);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(ReadAccessible(box).state & STATE_SYSTEM_CHECKED, 0);
    SendMessageA(box, BM_CLICK, 0, 0);
    ASSERT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_NE(ReadAccessible(box).state & STATE_SYSTEM_CHECKED, 0);
    SendMessageA(box, BM_CLICK, 0, 0);
    ASSERT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(ReadAccessible(box).state & STATE_SYSTEM_CHECKED, 0);
}

INSTANTIATE_TEST_SUITE_P(Quillet, TickedByAUser, ::testing::ValuesIn(CheckBoxRows()),
                         [](const ::testing::TestParamInfo<Row>& row) {
                             return row.param.control->name;
                         });

struct StateRow {
    const char* name;
    const forms::Form* form;
    const char* control;
    long has;
    long hasNot;
};

const StateRow kStateRows[] = {
    {"FieldCanTakeTheFocus", &forms::MainForm(), "Service1", STATE_SYSTEM_FOCUSABLE,
     STATE_SYSTEM_PROTECTED | STATE_SYSTEM_UNAVAILABLE},
    {"BoxCanTakeIt", &forms::MainForm(), "Homebox4", STATE_SYSTEM_FOCUSABLE,
     STATE_SYSTEM_UNAVAILABLE},
    {"PasswordFieldIsProtected", &forms::MainForm(), "Password3",
     STATE_SYSTEM_PROTECTED | STATE_SYSTEM_FOCUSABLE, STATE_SYSTEM_UNAVAILABLE},
    {"LabelTakesNoFocus", &forms::MainForm(), "Label2", 0,
     STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED | STATE_SYSTEM_PROTECTED},
    {"ButtonCanTakeIt", &forms::MainForm(), "SaveandExit", STATE_SYSTEM_FOCUSABLE,
     STATE_SYSTEM_UNAVAILABLE},
    {"HelpOkCanTakeIt", &forms::HelpForm(), "Button1", STATE_SYSTEM_FOCUSABLE,
     STATE_SYSTEM_UNAVAILABLE},
};

class StateHeard : public ::testing::TestWithParam<StateRow> {};

TEST_P(StateHeard, AsTheControlHasIt) {
    HWND control = RunningQuillet::Control(*GetParam().form, GetParam().control);
    ASSERT_NE(control, nullptr);
    const long state = ReadAccessible(control).state;
    EXPECT_EQ(state & GetParam().has, GetParam().has) << std::hex << state;
    EXPECT_EQ(state & GetParam().hasNot, 0) << std::hex << state;
}

// The control that has the keyboard focus, and it alone, is heard focused.
// Read again until the focus holds still: the help window, opened as the
// run starts, takes it a moment later.
TEST(ScreenReader, HearsWhereTheFocusIs) {
    HWND main = RunningQuillet::Window(forms::MainForm());
    HWND focus = nullptr;
    std::vector<std::string> heard;
    const bool steady = WaitUntil(
        [&] {
            GUITHREADINFO gui{};
            gui.cbSize = sizeof gui;
            if (!GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &gui)) {
                return false;
            }
            focus = gui.hwndFocus;
            heard.clear();
            bool matches = focus != nullptr;
            for (const Row& row : Rows()) {
                HWND control = RunningQuillet::Control(*row.form, row.control->name);
                const bool focused = (ReadAccessible(control).state & STATE_SYSTEM_FOCUSED) != 0;
                if (focused) {
                    heard.push_back(row.control->name);
                }
                matches = matches && focused == (control == focus);
            }
            return matches;
        },
        5000);
    EXPECT_TRUE(steady) << "heard focused: " << ::testing::PrintToString(heard);
    EXPECT_EQ(heard.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Quillet, StateHeard, ::testing::ValuesIn(kStateRows),
                         [](const ::testing::TestParamInfo<StateRow>& row) {
                             return std::string(row.param.name);
                         });

} // namespace
