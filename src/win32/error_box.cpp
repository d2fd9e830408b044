#include "win32/error_box.h"

#include "win32/main_window.h"

#include <vector>
#include <windows.h>

namespace win32 {
namespace {

BOOL CALLBACK CollectEnabled(HWND window, LPARAM context) {
    if (IsWindowVisible(window) && IsWindowEnabled(window)) {
        reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
    }
    return TRUE;
}

bool IsTopmost(HWND window) {
    return (static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE)) & WS_EX_TOPMOST) != 0;
}

void SetTopmost(HWND window, bool topmost) {
    SetWindowPos(window, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

} // namespace

void ShowErrorBox(const std::string& message) {
    // A window that holds the pointer would keep it from the box.
    if (HWND capture = GetCapture()) {
        SendMessageA(capture, WM_CANCELMODE, 0, 0);
    }
    HWND active = GetActiveWindow();
    std::vector<HWND> windows;
    EnumThreadWindows(GetCurrentThreadId(), CollectEnabled, reinterpret_cast<LPARAM>(&windows));
    // An on-top window would stand over the box: it gives up that state
    // while the box is up.
    std::vector<HWND> lowered;
    for (HWND window : windows) {
        if (IsTopmost(window)) {
            SetTopmost(window, false);
            lowered.push_back(window);
        }
        EnableWindow(window, FALSE);
    }
    const std::string text = message + ".";
    HWND owner = Password != nullptr ? Password->Handle() : nullptr;
    MessageBoxA(owner, text.c_str(), "Quillet", MB_OK | MB_ICONSTOP | MB_TOPMOST);
    for (HWND window : windows) {
        EnableWindow(window, TRUE);
    }
    for (HWND window : lowered) {
        SetTopmost(window, true);
    }
    if (active != nullptr && IsWindowVisible(active)) {
        SetActiveWindow(active);
    }
}

} // namespace win32
