#include "win32/error_box.h"

#include "forms/texts.h"
#include "win32/help_window.h"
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

} // namespace

void ShowErrorBox(const std::string& message) {
    // A window that holds the pointer would keep it from the box.
    if (HWND capture = GetCapture()) {
        SendMessageA(capture, WM_CANCELMODE, 0, 0);
    }
    HWND active = GetActiveWindow();
    std::vector<HWND> windows;
    EnumThreadWindows(GetCurrentThreadId(), CollectEnabled, reinterpret_cast<LPARAM>(&windows));
    for (HWND window : windows) {
        EnableWindow(window, FALSE);
    }
    const std::string text = forms::ErrorBoxText(message);
    // Owned by the on-top help window while it shows, by the main window
    // otherwise, and on top itself: an owned window stands above its owner,
    // and an owned box alone comes up under an on-top window on Wine.
    HWND owner = nullptr;
    if (Help != nullptr && Help->IsShown()) {
        owner = Help->Handle();
    } else if (Password != nullptr) {
        owner = Password->Handle();
    }
    MessageBoxA(owner, text.c_str(), forms::kApplicationTitle, MB_OK | MB_ICONSTOP | MB_TOPMOST);
    for (HWND window : windows) {
        EnableWindow(window, TRUE);
    }
    // Dismissing the box activates its owner; the window that was active
    // before takes over again.
    if (active != nullptr && IsWindowVisible(active)) {
        SetForegroundWindow(active);
        SetActiveWindow(active);
    }
}

} // namespace win32
