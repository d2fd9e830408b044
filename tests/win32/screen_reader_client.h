#pragma once

// What the screen-reader tests share: quillet.exe started once for the
// whole run in a fresh working directory (RunningQuillet, registered by
// accessibility_client.cpp), and what a reader in this process, another
// one, gets through MSAA; what the Linux build reads out through AT-SPI is
// what is expected.
#include "forms/form.h"
#include "forms/texts.h"
#include "win32/form_builder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <windows.h>

#include <ole2.h>
#include <oleacc.h>

namespace reader_client {

inline std::string Narrow(BSTR text) {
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
inline std::string WindowText(HWND window) {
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

inline Read ReadObject(IAccessible* accessible) {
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

inline Read ReadAccessible(HWND window, LONG object = OBJID_CLIENT) {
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
inline void Walk(IAccessible* accessible, std::vector<Read>& heard, int depth = 0) {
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

template <typename Done> inline bool WaitUntil(Done done, DWORD milliseconds = 20000) {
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

// What the Linux build reads out for a control is forms::SpokenName, with
// the role of its Qt widget, whose numbers are MSAA's.
inline long LinuxRole(forms::Kind kind) {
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

inline std::vector<Row> Rows() {
    std::vector<Row> rows;
    for (const forms::Form* form : {&forms::MainForm(), &forms::HelpForm()}) {
        for (const forms::Control& control : form->controls) {
            rows.push_back({form, &control});
        }
    }
    return rows;
}

} // namespace reader_client
