// quillet.exe as a screen reader meets it: started in a fresh working
// directory and read from this process, another one, through MSAA
// (AccessibleObjectFromWindow on each control's window), one row per
// control of both windows, generated from the description. What is
// expected is what the Linux build reads out through AT-SPI.
#include "forms/form.h"
#include "forms/texts.h"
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
    std::string value;
};

Read ReadAccessible(HWND window, LONG object = OBJID_CLIENT) {
    Read read;
    IAccessible* accessible = nullptr;
    read.found = AccessibleObjectFromWindow(window, static_cast<DWORD>(object), IID_IAccessible,
                                            reinterpret_cast<void**>(&accessible));
    if (FAILED(read.found) || accessible == nullptr) {
        return read;
    }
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
    accessible->Release();
    return read;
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

// What the Linux build reads out for a control is forms::SpokenName, with
// the role of its Qt widget, whose numbers are MSAA's.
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
    EXPECT_EQ(read.name, forms::SpokenName(want));
    EXPECT_EQ(read.description, want.accessibleDescription);
    EXPECT_EQ(read.role, LinuxRole(want.kind));
    // The designed name ("Workbox1") is never what is read out.
    EXPECT_EQ(read.name.find(want.name), std::string::npos) << read.name;
}

INSTANTIATE_TEST_SUITE_P(Quillet, ReadByAScreenReader, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& row) {
                             return row.param.form->className + "_" + row.param.control->name;
                         });

// The lines the Linux case reads, from the same tables.
TEST(ScreenReader, ReadsTheLinuxWords) {
    const auto read = [](const forms::Form& form, const char* name) {
        return ReadAccessible(RunningQuillet::Control(form, name));
    };
    using store::Location;
    using store::TextCell;
    const forms::Form& main = forms::MainForm();
    EXPECT_EQ(read(main, "Service1").name, forms::CellAccessibleName(TextCell::Service, 1));
    EXPECT_EQ(read(main, "Name4").name, forms::CellAccessibleName(TextCell::LoginName, 4));
    EXPECT_EQ(read(main, "Password6").description, forms::kMaybeMasked);
    EXPECT_EQ(read(main, "Workbox1").name, forms::CellAccessibleName(Location::Work, 1));
    EXPECT_EQ(read(main, "SchoolBox1").name, forms::CellAccessibleName(Location::School, 1));
    EXPECT_EQ(read(main, "Schoolbox2").role, ROLE_SYSTEM_CHECKBUTTON);
    const forms::Control& clear = *forms::FindControl(main, "ClearAllFieldsButton");
    EXPECT_EQ(read(main, "ClearAllFieldsButton").name, forms::SpokenName(clear));
    const forms::Control& encrypt = *forms::FindControl(main, "Encrypt");
    const Read mask = read(main, "Encrypt");
    EXPECT_EQ(mask.name, forms::SpokenName(encrypt));
    EXPECT_EQ(mask.description, encrypt.accessibleDescription);
    const forms::Form& helpForm = forms::HelpForm();
    EXPECT_EQ(read(helpForm, "Button1").name,
              forms::SpokenName(*forms::FindControl(helpForm, "Button1")));
    const Read icon = read(helpForm, "Image1");
    EXPECT_EQ(icon.name, forms::kIconAccessibleName);
    EXPECT_EQ(icon.role, ROLE_SYSTEM_GRAPHIC);
    // The windows keep the system's own object: named by their captions.
    const Read help = ReadAccessible(RunningQuillet::Window(helpForm));
    EXPECT_EQ(help.name, helpForm.caption);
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
    EXPECT_EQ(masked.name, forms::CellAccessibleName(store::TextCell::Password, 1));
    SendMessageA(mask, BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return WindowText(field) == "secret"; }, 5000));
    EXPECT_EQ(ReadAccessible(field).value, "secret");
}

} // namespace
