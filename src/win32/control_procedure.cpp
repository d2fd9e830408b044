#include "win32/control_procedure.h"

#include "win32/accessibility.h"
#include "win32/controls.h"
#include "win32/copied_password.h"
#include "win32/form.h"
#include "win32/kept_text.h"
#include "win32/refusal_tip.h"

namespace win32 {
namespace {

enum Class { kEdit, kButton, kStatic, kClasses };

constexpr const wchar_t* kClassNames[kClasses] = {L"Edit", L"Button", L"Static"};

// The system's procedure of each class.
WNDPROC originals[kClasses] = {};

// A copy comes by WM_COPY, WM_CUT, Ctrl+C and Ctrl+X (WM_CHAR),
// Ctrl+Insert and Shift+Delete (WM_KEYDOWN) or the context menu, some of
// which the control handles without a message of its own: a copy is the
// clipboard changing while the field handles one of these, to end up the
// field's. No other message copies, and under Wine each look at the
// clipboard is a round trip to its server.
bool MayCopy(UINT message) {
    switch (message) {
    case WM_COPY:
    case WM_CUT:
    case WM_CHAR:
    case WM_KEYDOWN:
    case WM_CONTEXTMENU:
        return true;
    default:
        return false;
    }
}

LRESULT FieldMessage(HWND field, UINT message, WPARAM wParam, LPARAM lParam) {
    const bool watched = MayCopy(message) && KeepsCopiesPrivate(field);
    const DWORD clipboardBefore = watched ? GetClipboardSequenceNumber() : 0;
    const LRESULT result = KeptTextProcedure(field, message, wParam, lParam, originals[kEdit]);
    if (watched && GetClipboardSequenceNumber() != clipboardBefore &&
        GetClipboardOwner() == field) {
        MarkClipboardPrivate(field);
        ForgetCopiedPasswordLater(field);
    }
    if (message == WM_KILLFOCUS) {
        HideRefusalTip();
    }
    return result;
}

template <Class kind>
LRESULT CALLBACK ControlProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETOBJECT: {
        LRESULT answer = 0;
        if (AnswerReaderForControl(control, wParam, lParam, &answer)) {
            return answer;
        }
        break;
    }
    case WM_MOUSEMOVE:
        // Every control takes the moves over it itself, labels too: they
        // never reach the window behind it.
        Form::PointerMovedOver(control);
        break;
    case WM_NCDESTROY: {
        const LRESULT result = CallWindowProcW(originals[kind], control, message, wParam, lParam);
        StopSpeaking(control);
        ForgetControl(control);
        return result;
    }
    default:
        break;
    }
    if constexpr (kind == kEdit) {
        return FieldMessage(control, message, wParam, lParam);
    } else {
        return CallWindowProcW(originals[kind], control, message, wParam, lParam);
    }
}

constexpr WNDPROC kProcedures[kClasses] = {ControlProcedure<kEdit>, ControlProcedure<kButton>,
                                           ControlProcedure<kStatic>};

} // namespace

bool RegisterControlClasses() {
    static const bool registered = [] {
        HINSTANCE instance = GetModuleHandleW(nullptr);
        for (int i = 0; i < kClasses; ++i) {
            // Unicode: a field then gets typed characters as they are, where
            // an ANSI one gets the code page's best fit ("l" for "ł").
            WNDCLASSEXW system{};
            system.cbSize = sizeof system;
            if (!GetClassInfoExW(nullptr, kClassNames[i], &system)) {
                return false;
            }
            originals[i] = system.lpfnWndProc;
            if (originals[i] == nullptr) {
                return false;
            }
            WNDCLASSEXW ours = system;
            ours.lpfnWndProc = kProcedures[i];
            ours.hInstance = instance;
            ours.style &= ~static_cast<UINT>(CS_GLOBALCLASS);
            if (RegisterClassExW(&ours) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
                return false;
            }
        }
        return true;
    }();
    return registered;
}

void UseControlProcedure(HWND control) {
    if (RegisterControlClasses() || control == nullptr) {
        return;
    }
    // Made as the system's own control: subclassed instead, so that it
    // still keeps to what the record file keeps.
    wchar_t name[16] = {};
    GetClassNameW(control, name, 16);
    for (int i = 0; i < kClasses; ++i) {
        if (lstrcmpiW(name, kClassNames[i]) == 0 && originals[i] != nullptr) {
            SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(kProcedures[i]));
        }
    }
}

} // namespace win32
