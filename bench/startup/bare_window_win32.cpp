// The floor for quillet.exe's start-up: a bare Win32 window with the same
// frame (caption, icon, border), menu bar and client size as the main
// window, from the same toolchain with the same resources, and nothing in
// it. Built with QUILLET_SAME_CONTROLS, the same frame holds the main
// window's child windows (same_controls_win32.cpp): the second floor.
#include <algorithm>
#include <windows.h>

#ifdef QUILLET_SAME_CONTROLS
void BuildChildren(HWND window, HICON icon);
#else
void BuildChildren(HWND, HICON) {}
#endif

namespace {

constexpr int kClientWidth = 534;
constexpr int kClientHeight = 279;

LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

HMENU BuildMenu() {
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, 1, "&Save");
    AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(file, MF_STRING, 2, "&Exit");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    HMENU help = CreatePopupMenu();
    AppendMenuA(help, MF_STRING, 3, "&About");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(help), "&Help");
    return bar;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    auto* icon =
        static_cast<HICON>(LoadImageA(instance, "MAINICON", IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR));
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = icon;
    windowClass.hIconSm = icon;
    windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = "BareWindow";
    RegisterClassExA(&windowClass);

    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT frame{0, 0, kClientWidth, kClientHeight};
    AdjustWindowRectEx(&frame, style, TRUE, WS_EX_CONTROLPARENT);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // Centred on the screen, as the main window first shows.
    HWND window = CreateWindowExA(WS_EX_CONTROLPARENT, "BareWindow", "Quillet", style,
                                  std::max(0, (GetSystemMetrics(SM_CXSCREEN) - width) / 2),
                                  std::max(0, (GetSystemMetrics(SM_CYSCREEN) - height) / 2), width,
                                  height, nullptr, BuildMenu(), instance, nullptr);
    BuildChildren(window, icon);
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);

    MSG message{};
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
