/*
 * Beeps at a refused character and shows its message in a single popup under the field. CueRefusal
 * gets the popup from TipWindowOf, stores the message as its window text, then sizes and shows it;
 * TipProcedure reads that text back when it paints. Font, margins and wrapping flags must agree
 * between the two, or the text will not fit its box. The timer and HideRefusalTip only hide the
 * popup, which is kept for the next refusal.
 */
#include "win32/refusal_tip.h"

#include "win32/controls.h"
#include "win32/dpi.h"

namespace win32 {
namespace {

constexpr const wchar_t* kTipClass = L"QuilletTip";
constexpr UINT_PTR kTipTimer = 1;
constexpr UINT kTipShownFor = 5000;
constexpr int kTipMargin = 4;
constexpr int kTipWidth = 320;

// One tip for the program: a second refusal moves it.
HWND tip = nullptr;
int cues = 0;

LRESULT CALLBACK TipProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(window, &paint);
        RECT area{};
        GetClientRect(window, &area);
        FillRect(dc, &area, GetSysColorBrush(COLOR_INFOBK));
        const int dpi = DpiOf(window);
        HGDIOBJ old = SelectObject(dc, DesignFont(dpi));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
        InflateRect(&area, -Scaled(kTipMargin, dpi), -Scaled(kTipMargin, dpi));
        const int length = GetWindowTextLengthW(window);
        std::wstring text(static_cast<size_t>(length) + 1, L'\0');
        GetWindowTextW(window, text.data(), length + 1);
        DrawTextW(dc, text.c_str(), -1, &area, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK);
        SelectObject(dc, old);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_TIMER:
        if (wParam == kTipTimer) {
            HideRefusalTip();
        }
        return 0;
    case WM_NCHITTEST:
        // Lets the mouse through to the program's window underneath.
        return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_NCDESTROY:
        // The popup is also destroyed along with its owner, and the handle must not outlive it.
        // The comparison keeps an older popup from clearing a newer one's handle.
        if (window == tip) {
            tip = nullptr;
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND TipWindowOf(HWND owner) {
    // A popup stays with its owner, so a field in another top-level window needs a new one.
    if (tip != nullptr && GetWindow(tip, GW_OWNER) == owner) {
        return tip;
    }
    if (tip != nullptr) {
        DestroyWindow(tip);
    }
    // Tried once; after a failure later refusals only beep.
    static const bool registered = [] {
        WNDCLASSEXW tipClass{};
        tipClass.cbSize = sizeof tipClass;
        tipClass.lpfnWndProc = TipProcedure;
        tipClass.hInstance = GetModuleHandleW(nullptr);
        tipClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        tipClass.lpszClassName = kTipClass;
        return RegisterClassExW(&tipClass) != 0;
    }();
    if (!registered) {
        return nullptr;
    }
    // Owned by the field's window: it goes with it, and never takes the
    // focus from the field.
    tip = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, kTipClass, L"",
                          WS_POPUP | WS_BORDER, 0, 0, 0, 0, owner, nullptr,
                          GetModuleHandleW(nullptr), nullptr);
    return tip;
}

} // namespace

void CueRefusal(HWND field, const std::u16string& text) {
    // Counted first, so a refusal counts even when no popup can be made.
    ++cues;
    MessageBeep(MB_OK);
    HWND window = TipWindowOf(GetAncestor(field, GA_ROOT));
    if (window == nullptr) {
        return;
    }
    SetWindowTextW(window, reinterpret_cast<LPCWSTR>(text.c_str()));
    const int dpi = DpiOf(field);
    const int margin = Scaled(kTipMargin, dpi);
    RECT extent{0, 0, Scaled(kTipWidth, dpi), 0};
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, DesignFont(dpi));
    // Only measures: the height grows with the wrapped lines, and a single short line narrows the
    // width. With a margin of 4, a text of 200 by 16 gives a window of 210 by 26.
    DrawTextW(dc, reinterpret_cast<LPCWSTR>(text.c_str()), -1, &extent,
              DT_CALCRECT | DT_LEFT | DT_NOPREFIX | DT_WORDBREAK);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    RECT place{};
    GetWindowRect(field, &place);
    // Two pixels of border, the margins, and the text.
    SetWindowPos(window, HWND_TOPMOST, place.left, place.bottom + 2, extent.right + 2 * margin + 2,
                 extent.bottom + 2 * margin + 2, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(window, nullptr, TRUE);
    // Setting the same timer again restarts it, so a second refusal gets its full five seconds.
    SetTimer(window, kTipTimer, kTipShownFor, nullptr);
}

void HideRefusalTip() {
    if (tip != nullptr) {
        // A window timer repeats until it is killed.
        KillTimer(tip, kTipTimer);
        ShowWindow(tip, SW_HIDE);
    }
}

HWND RefusalTipWindow() {
    return tip;
}

int RefusalCues() {
    return cues;
}

} // namespace win32
