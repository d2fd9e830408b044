#pragma once

#include <windows.h>

namespace win32 {

// The program's own window: hidden, titled "Quillet" with MAINICON, made on
// first use (when the help window is made) and kept for the whole run. The
// help window is owned by it, so it has no task-bar button or Alt+Tab entry
// of its own, and being owned by it rather than by the main window, it
// never takes the main window's activation. The main window is no one's
// and carries WS_EX_APPWINDOW: the program's one task-bar button.
HWND ApplicationWindow();

} // namespace win32
