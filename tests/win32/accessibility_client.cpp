// quillet.exe as a screen reader meets it: started in a fresh working
// directory and read from this process, another one, through MSAA
// (AccessibleObjectFromWindow on each control's window), one row per
// control of both windows, generated from the description. What is
// expected is what the Linux build reads out through AT-SPI.
#include "forms/form.h"
#include "win32/form_builder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <windows.h>

#include <ole2.h>
#include <oleacc.h>

namespace {

std::string Narrow(BSTR text) {
    if (text == nullptr) {
        return "";
    }
    const int length = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(length > 0 ? length : 1), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, narrow.data(), length, nullptr, nullptr);
    narrow.resize(narrow.size() - 1);
    return narrow;
}

// A control's text as it holds it (GetWindowText does not ask a window of
// another process).
std::string WindowText(HWND window) {
    char text[256] = {};
    SendMessageA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

// What a reader gets for one window's client object.
struct Read {
    HRESULT found = E_FAIL;
    std::string name;
    std::string description;
    long role = 0;
    long state = 0;
    std::string value;
};

Read ReadObject(IAccessible* accessible) {
    Read read;
    read.found = S_OK;
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    const auto text = [&](HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*)) {
        BSTR value = nullptr;
        std::string narrow;
        if ((accessible->*get)(self, &value) == S_OK) {
            narrow = Narrow(value);
        }
        SysFreeString(value);
        return narrow;
    };
    read.name = text(&IAccessible::get_accName);
    read.description = text(&IAccessible::get_accDescription);
    read.value = text(&IAccessible::get_accValue);
    VARIANT role;
    VariantInit(&role);
    if (accessible->get_accRole(self, &role) == S_OK && role.vt == VT_I4) {
        read.role = role.lVal;
    }
    VariantClear(&role);
    VARIANT state;
    VariantInit(&state);
    if (accessible->get_accState(self, &state) == S_OK && state.vt == VT_I4) {
        read.state = state.lVal;
    }
    VariantClear(&state);
    return read;
}

Read ReadAccessible(HWND window, LONG object = OBJID_CLIENT) {
    IAccessible* accessible = nullptr;
    const HRESULT found = AccessibleObjectFromWindow(
        window, static_cast<DWORD>(object), IID_IAccessible, reinterpret_cast<void**>(&accessible));
    if (FAILED(found) || accessible == nullptr) {
        Read read;
        read.found = FAILED(found) ? found : E_FAIL;
        return read;
    }
    Read read = ReadObject(accessible);
    accessible->Release();
    return read;
}

// What a reader that walks the tree hears below `accessible`, depth first,
// as AccessibleChildren gives each level.
void Walk(IAccessible* accessible, std::vector<Read>& heard, int depth = 0) {
    long count = 0;
    if (depth > 3 || FAILED(accessible->get_accChildCount(&count)) || count <= 0) {
        return;
    }
    std::vector<VARIANT> children(static_cast<size_t>(count));
    long got = 0;
    if (FAILED(AccessibleChildren(accessible, 0, count, children.data(), &got))) {
        return;
    }
    for (long i = 0; i < got; ++i) {
        VARIANT& child = children[static_cast<size_t>(i)];
        IAccessible* object = nullptr;
        if (child.vt == VT_DISPATCH && child.pdispVal != nullptr &&
            SUCCEEDED(child.pdispVal->QueryInterface(IID_IAccessible,
                                                     reinterpret_cast<void**>(&object)))) {
            heard.push_back(ReadObject(object));
            Walk(object, heard, depth + 1);
            object->Release();
        }
        VariantClear(&child);
    }
}

template <typename Done> bool WaitUntil(Done done, DWORD milliseconds = 20000) {
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > milliseconds) {
            return false;
        }
        Sleep(50);
    }
    return true;
}

// quillet.exe, beside this program or where QUILLET_EXE says, running in a
// working directory of its own for the whole run.
class RunningQuillet : public ::testing::Environment {
public:
    static HWND Window(const forms::Form& form) {
        return &form == &forms::MainForm() ? main_ : help_;
    }
    static HWND Control(const forms::Form& form, const std::string& name) {
        const forms::Control* control = forms::FindControl(form, name);
        if (control == nullptr) {
            return nullptr;
        }
        HWND parent = control->parent.empty() ? Window(form) : Control(form, control->parent);
        return GetDlgItem(parent, win32::kFirstControlId + forms::ControlIndex(form, name));
    }

    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        // The pointer away from the window: a move over a password field
        // would show the plain password.
        SetCursorPos(0, 0);
        char temp[MAX_PATH] = {};
        GetTempPathA(sizeof temp, temp);
        char unique[MAX_PATH] = {};
        GetTempFileNameA(temp, "qac", 0, unique);
        DeleteFileA(unique);
        ASSERT_TRUE(CreateDirectoryA(unique, nullptr));
        dir_ = unique;
        std::string program = Program();
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        ASSERT_TRUE(CreateProcessA(program.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr,
                                   dir_.c_str(), &startup, &process_))
            << program << ": " << GetLastError();
        ASSERT_TRUE(WaitUntil([] {
            main_ = Find("TPassword", "Quillet");
            return main_ != nullptr && IsWindowVisible(main_);
        })) << "no Quillet window";
        // The help window as a user opens it, by the Help button; it is made
        // at its first showing.
        SendMessageA(Control(forms::MainForm(), "HelpButton"), BM_CLICK, 0, 0);
        ASSERT_TRUE(WaitUntil([] {
            help_ = Find("THelp", "Help");
            return help_ != nullptr && IsWindowVisible(help_) != FALSE;
        })) << "no help window";
    }

    void TearDown() override {
        if (process_.hProcess == nullptr) {
            return;
        }
        if (main_ != nullptr) {
            PostMessageA(main_, WM_CLOSE, 0, 0);
        }
        DWORD code = 1;
        if (WaitForSingleObject(process_.hProcess, 20000) != WAIT_OBJECT_0) {
            TerminateProcess(process_.hProcess, 1);
            ADD_FAILURE() << "Quillet did not end on WM_CLOSE";
        }
        GetExitCodeProcess(process_.hProcess, &code);
        EXPECT_EQ(code, 0u);
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
        DeleteFileA((dir_ + "\\Password.Txt").c_str());
        RemoveDirectoryA(dir_.c_str());
        CoUninitialize();
    }

private:
    static std::string Program() {
        char path[MAX_PATH] = {};
        if (GetEnvironmentVariableA("QUILLET_EXE", path, sizeof path) > 0) {
            return path;
        }
        GetModuleFileNameA(nullptr, path, sizeof path);
        std::string beside = path;
        return beside.substr(0, beside.find_last_of("\\/") + 1) + "quillet.exe";
    }

    static HWND Find(const char* className, const char* caption) {
        HWND window = nullptr;
        while ((window = FindWindowExA(nullptr, window, className, caption)) != nullptr) {
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == process_.dwProcessId) {
                return window;
            }
        }
        return nullptr;
    }

    static inline PROCESS_INFORMATION process_{};
    static inline HWND main_ = nullptr;
    static inline HWND help_ = nullptr;
    std::string dir_;
};

[[maybe_unused]] const auto* const running =
    ::testing::AddGlobalTestEnvironment(new RunningQuillet);

// What the Linux build reads out for a control: its accessible name, else
// a button's or box's caption without the access-letter mark, a label's
// text as it stands; and the role of its Qt widget, whose numbers are
// MSAA's.
std::string LinuxName(const forms::Control& control) {
    if (!control.accessibleName.empty() || control.kind == forms::Kind::Label) {
        return control.accessibleName.empty() ? control.caption : control.accessibleName;
    }
    std::string name;
    for (size_t i = 0; i < control.caption.size(); ++i) {
        if (control.caption[i] == '&' && i + 1 < control.caption.size()) {
            ++i;
        }
        name += control.caption[i];
    }
    return name;
}

long LinuxRole(forms::Kind kind) {
    switch (kind) {
    case forms::Kind::Label:
        return ROLE_SYSTEM_STATICTEXT; // QLabel: StaticText
    case forms::Kind::Picture:
        return ROLE_SYSTEM_GRAPHIC; // QLabel with a pixmap: Graphic
    case forms::Kind::Panel:
        return ROLE_SYSTEM_BORDER; // QFrame: Border
    case forms::Kind::Edit:
        return ROLE_SYSTEM_TEXT; // QLineEdit: EditableText
    case forms::Kind::CheckBox:
        return ROLE_SYSTEM_CHECKBUTTON; // QCheckBox: CheckBox
    case forms::Kind::Button:
        break;
    }
    return ROLE_SYSTEM_PUSHBUTTON; // QPushButton: Button
}

struct Row {
    const forms::Form* form;
    const forms::Control* control;
};

std::vector<Row> Rows() {
    std::vector<Row> rows;
    for (const forms::Form* form : {&forms::MainForm(), &forms::HelpForm()}) {
        for (const forms::Control& control : form->controls) {
            rows.push_back({form, &control});
        }
    }
    return rows;
}

class ReadByAScreenReader : public ::testing::TestWithParam<Row> {};

TEST_P(ReadByAScreenReader, AsOnLinux) {
    const forms::Control& want = *GetParam().control;
    HWND window = RunningQuillet::Control(*GetParam().form, want.name);
    ASSERT_NE(window, nullptr);
    const Read read = ReadAccessible(window);
    ASSERT_EQ(read.found, S_OK);
    EXPECT_EQ(read.name, LinuxName(want));
    EXPECT_EQ(read.description, want.accessibleDescription);
    EXPECT_EQ(read.role, LinuxRole(want.kind));
    // The designed name ("Workbox1") is never what is read out.
    EXPECT_EQ(read.name.find(want.name), std::string::npos) << read.name;
}

INSTANTIATE_TEST_SUITE_P(Quillet, ReadByAScreenReader, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& row) {
                             return row.param.form->className + "_" + row.param.control->name;
                         });

// The Linux case's own lines, word for word.
TEST(ScreenReader, ReadsTheLinuxWords) {
    const auto read = [](const forms::Form& form, const char* name) {
        return ReadAccessible(RunningQuillet::Control(form, name));
    };
    const forms::Form& main = forms::MainForm();
    EXPECT_EQ(read(main, "Service1").name, "Service, row 1");
    EXPECT_EQ(read(main, "Name4").name, "Login name, row 4");
    EXPECT_EQ(read(main, "Password6").description,
              "While Mask Passwords is ticked this field may show asterisks instead of the "
              "password.");
    EXPECT_EQ(read(main, "Workbox1").name, "Work, row 1");
    EXPECT_EQ(read(main, "SchoolBox1").name, "School, row 1");
    EXPECT_EQ(read(main, "Schoolbox2").role, ROLE_SYSTEM_CHECKBUTTON);
    EXPECT_EQ(read(main, "ClearAllFieldsButton").name, "Clear All Fields");
    const Read mask = read(main, "Encrypt");
    EXPECT_EQ(mask.name, "Mask Passwords");
    EXPECT_EQ(mask.description,
              "Protects password fields from on-lookers by using an asterisk mask.");
    EXPECT_EQ(read(forms::HelpForm(), "Button1").name, "OK");
    const Read icon = read(forms::HelpForm(), "Image1");
    EXPECT_EQ(icon.name, "Quillet icon");
    EXPECT_EQ(icon.role, ROLE_SYSTEM_GRAPHIC);
    // The windows keep the system's own object: named by their captions.
    const Read help = ReadAccessible(RunningQuillet::Window(forms::HelpForm()));
    EXPECT_EQ(help.name, "Help");
    EXPECT_EQ(help.role, ROLE_SYSTEM_CLIENT);
}

// A password field's value is what it shows: asterisks while the mask is
// on, never the password behind them.
TEST(ScreenReader, MaskedPasswordIsReadAsShown) {
    const forms::Form& main = forms::MainForm();
    HWND field = RunningQuillet::Control(main, "Password1");
    HWND mask = RunningQuillet::Control(main, "Encrypt");
    SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("secret"));
    SendMessageA(mask, BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return WindowText(field) != "secret"; }, 5000));
    const Read masked = ReadAccessible(field);
    EXPECT_EQ(masked.value.find("secret"), std::string::npos) << masked.value;
    EXPECT_EQ(masked.value, WindowText(field));
    EXPECT_EQ(masked.name, "Password, row 1");
    SendMessageA(mask, BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return WindowText(field) == "secret"; }, 5000));
    EXPECT_EQ(ReadAccessible(field).value, "secret");
}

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
        EXPECT_EQ(heard[i].name, LinuxName(want));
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
TEST(ScreenReader, HearsWhereTheFocusIs) {
    HWND main = RunningQuillet::Window(forms::MainForm());
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    ASSERT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &gui));
    ASSERT_NE(gui.hwndFocus, nullptr);
    int focused = 0;
    for (const Row& row : Rows()) {
        HWND control = RunningQuillet::Control(*row.form, row.control->name);
        const bool heard = (ReadAccessible(control).state & STATE_SYSTEM_FOCUSED) != 0;
        EXPECT_EQ(heard, control == gui.hwndFocus) << row.control->name;
        focused += heard ? 1 : 0;
    }
    EXPECT_EQ(focused, 1);
}

INSTANTIATE_TEST_SUITE_P(Quillet, StateHeard, ::testing::ValuesIn(kStateRows),
                         [](const ::testing::TestParamInfo<StateRow>& row) {
                             return std::string(row.param.name);
                         });

} // namespace
