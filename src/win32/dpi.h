#pragma once

#include <windows.h>

// The layout is designed at 96 pixels per inch; on a screen of another DPI
// every place, size and font height is scaled by DPI/96. What Windows XP
// lacks (per-window DPI, from Windows 10 1607 on) is looked up at run time,
// with the system's DPI standing in for it.
namespace win32 {

constexpr int kDesignDpi = 96;
// WM_DPICHANGED, which Windows 8.1 and later send; the headers for XP do
// not name it.
constexpr UINT kDpiChangedMessage = 0x02E0;

// The DPI of the screen that `window` is on; the system's for nullptr or
// where the system knows no DPI per window.
int DpiOf(HWND window);

// A designed length at `dpi`; at 96 it stays as it is.
inline int Scaled(int designed, int dpi) {
    return MulDiv(designed, dpi, kDesignDpi);
}

// The window rectangle around a client area of `width` x `height` pixels
// (already scaled) with its frame and menu bar at `dpi`.
SIZE FrameSize(int width, int height, DWORD style, bool menu, DWORD exStyle, int dpi);

// A system metric (GetSystemMetrics' index) at `dpi`.
int SystemMetric(int index, int dpi);

} // namespace win32
