/*
 * Makes one window on the first call and returns the same handle from then on. The class is
 * registered in the same initialiser, just before the window is created from it by name.
 */
#include "win32/application.h"

#include "forms/texts.h"
#include "win32/controls.h"

namespace win32 {

HWND ApplicationWindow() {
    // A failed creation is kept as well: later calls return null without another try.
    static HWND window = [] {
        HINSTANCE instance = GetModuleHandleA(nullptr);
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = instance;
        windowClass.hIcon = MainIcon();
        windowClass.hIconSm = MainIcon();
        windowClass.lpszClassName = "TApplication";
        RegisterClassExA(&windowClass);
        // Never shown: it stands for the program, not for a window of it.
        return CreateWindowExA(0, windowClass.lpszClassName, forms::kApplicationTitle,
                               WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0,
                               nullptr, nullptr, instance, nullptr);
    }();
    return window;
}

} // namespace win32
