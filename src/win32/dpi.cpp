/*
 * Answers questions of DPI, frame size and system metrics with user32's per-DPI functions where
 * they exist, and with the older system-wide calls otherwise. Each lookup is kept in a static, a
 * null result included, so the choice holds for the whole run.
 */
#include "win32/dpi.h"

namespace win32 {
namespace {

// Looked up once in user32, which exports them from Windows 10 1607 on.
template <typename Function> Function User32(const char* name) {
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), name)));
}

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using AdjustForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using MetricForDpiFunction = int(WINAPI*)(int, UINT);

int SystemDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : kDesignDpi;
    if (screen != nullptr) {
        ReleaseDC(nullptr, screen);
    }
    return dpi > 0 ? dpi : kDesignDpi;
}

} // namespace

int DpiOf(HWND window) {
    static const auto forWindow = User32<GetDpiForWindowFunction>("GetDpiForWindow");
    if (window != nullptr && forWindow != nullptr) {
        // Zero means the handle was not valid; the system's DPI then answers.
        const UINT dpi = forWindow(window);
        if (dpi != 0) {
            return static_cast<int>(dpi);
        }
    }
    return SystemDpi();
}

SIZE FrameSize(int width, int height, DWORD style, bool menu, DWORD exStyle, int dpi) {
    static const auto adjust = User32<AdjustForDpiFunction>("AdjustWindowRectExForDpi");
    RECT frame{0, 0, width, height};
    if (adjust == nullptr || !adjust(&frame, style, menu, exStyle, static_cast<UINT>(dpi))) {
        AdjustWindowRectEx(&frame, style, menu, exStyle);
    }
    // Adjusting moves left and top below zero, so the size is a difference: 300 wide with 8 pixel
    // borders runs from -8 to 308, giving 316.
    return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

int SystemMetric(int index, int dpi) {
    static const auto forDpi = User32<MetricForDpiFunction>("GetSystemMetricsForDpi");
    return forDpi != nullptr ? forDpi(index, static_cast<UINT>(dpi)) : GetSystemMetrics(index);
}

} // namespace win32
