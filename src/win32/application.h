#pragma once

#include <windows.h>

namespace win32 {

// The program's own window: hidden, titled "Quillet" with MAINICON, made on
// first use and kept for the whole run. Both forms are owned by it, so the
// help window has no task-bar button or Alt+Tab entry of its own, and being
// owned by it rather than by the main window, it never takes the main
// window's activation. The main window carries WS_EX_APPWINDOW and with it
// the program's one task-bar button.
HWND ApplicationWindow();

} // namespace win32
