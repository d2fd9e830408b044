#include "win32/kept_text.h"

#include "forms/texts.h"
#include "store/field_rules.h"
#include "win32/controls.h"
#include "win32/dpi.h"

#include <algorithm>
#include <optional>

namespace win32 {
namespace {

constexpr const wchar_t* kTipClass = L"QuilletTip";
constexpr UINT_PTR kTipTimer = 1;
constexpr UINT kTipShownFor = 5000;
constexpr int kTipMargin = 4;
constexpr int kTipWidth = 320;

HWND tip = nullptr;
int cues = 0;
// A character beyond the first plane comes as two WM_CHARs; the first
// waits here for the second.
char16_t pendingHigh = 0;

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

std::u16string TipFor(HWND field, const store::Refusal& refusal) {
    return forms::RefusalTip(refusal, HidesCharacterInTips(field));
}

std::u16string TextOfField(HWND field) {
    const int length = GetWindowTextLengthW(field);
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    const int copied = GetWindowTextW(field, reinterpret_cast<LPWSTR>(text.data()), length + 1);
    text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
    return text;
}

struct Selection {
    DWORD start = 0;
    DWORD end = 0;
};

Selection SelectionOf(HWND field) {
    Selection selection;
    SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&selection.start),
                 reinterpret_cast<LPARAM>(&selection.end));
    return selection;
}

// The field's text with the selection replaced by `inserted`, as the EDIT
// would make it.
std::u16string Replaced(const std::u16string& text, Selection selection,
                        const std::u16string& inserted) {
    const size_t start = std::min<size_t>(selection.start, text.size());
    const size_t end = std::min<size_t>(std::max(selection.end, selection.start), text.size());
    return text.substr(0, start) + inserted + text.substr(end);
}

std::optional<std::u16string> ClipboardText(HWND owner) {
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(owner)) {
        return std::nullopt;
    }
    std::optional<std::u16string> text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* units = static_cast<const char16_t*>(GlobalLock(data))) {
            // Up to the end of the block, should the data not end in a NUL.
            const size_t most = GlobalSize(data) / sizeof(char16_t);
            size_t length = 0;
            while (length < most && units[length] != u'\0') {
                ++length;
            }
            text.emplace(units, length);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

// Whether putting `inserted` in place of the selection must be refused;
// cues it if so.
bool RefuseInsertion(HWND field, const std::u16string& inserted) {
    const std::u16string before = TextOfField(field);
    const auto refusal = store::RefuseEdit(before, Replaced(before, SelectionOf(field), inserted));
    if (refusal) {
        CueRefusal(field, TipFor(field, *refusal));
    }
    return refusal.has_value();
}

// What a message would insert that the message itself tells: a typed
// character, an input method's, a paste. Null for everything else.
std::optional<std::u16string> Inserted(HWND field, UINT message, WPARAM wParam) {
    switch (message) {
    case WM_CHAR:
    case WM_IME_CHAR: {
        const auto c = static_cast<char16_t>(wParam);
        if (c < 0x20 || c == 0x7F) {
            // The EDIT's commands: Backspace, Ctrl+V, Ctrl+X, Ctrl+Z...
            return std::nullopt;
        }
        return std::u16string(1, c);
    }
    case WM_PASTE:
        return ClipboardText(field);
    default:
        return std::nullopt;
    }
}

bool MayChangeText(UINT message, WPARAM wParam) {
    switch (message) {
    case WM_CHAR:
        // Ctrl+Z undoes: back to a text the field held, a loaded one too.
        return wParam != 0x1A;
    case WM_IME_CHAR:
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
    case EM_REPLACESEL:
    case WM_IME_COMPOSITION:
        return true;
    case WM_KEYDOWN:
        return wParam == VK_DELETE || wParam == VK_INSERT;
    default:
        return false;
    }
}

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
        return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_NCDESTROY:
        if (window == tip) {
            tip = nullptr;
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND TipFor(HWND owner) {
    if (tip != nullptr && GetWindow(tip, GW_OWNER) == owner) {
        return tip;
    }
    if (tip != nullptr) {
        DestroyWindow(tip);
    }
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

LRESULT KeptTextProcedure(HWND field, UINT message, WPARAM wParam, LPARAM lParam,
                          WNDPROC original) {
    if (message == WM_UNICHAR) {
        if (wParam == UNICODE_NOCHAR) {
            return TRUE;
        }
        // One code point: as the WM_CHARs the system would have sent.
        auto c = static_cast<char32_t>(wParam);
        std::u16string units;
        if (c >= 0x10000) {
            c -= 0x10000;
            units = {static_cast<char16_t>(0xD800 + (c >> 10)),
                     static_cast<char16_t>(0xDC00 + (c & 0x3FF))};
        } else {
            units = {static_cast<char16_t>(c)};
        }
        if (units.size() == 1 && (units[0] < 0x20 || units[0] == 0x7F)) {
            return FALSE;
        }
        if (!RefuseInsertion(field, units)) {
            for (const char16_t unit : units) {
                KeptTextProcedure(field, WM_CHAR, unit, lParam, original);
            }
        }
        return FALSE;
    }
    if (message == WM_CHAR || message == WM_IME_CHAR) {
        const auto c = static_cast<char16_t>(wParam);
        if (IsHighSurrogate(c)) {
            pendingHigh = c;
            return 0;
        }
        if (IsLowSurrogate(c)) {
            std::u16string pair;
            if (pendingHigh != 0) {
                pair.push_back(pendingHigh);
            }
            pair.push_back(c);
            pendingHigh = 0;
            // No code page holds a character beyond the first plane.
            RefuseInsertion(field, pair);
            return 0;
        }
        pendingHigh = 0;
    }
    if (message == WM_KEYDOWN && wParam == VK_INSERT && GetKeyState(VK_SHIFT) < 0 &&
        GetKeyState(VK_CONTROL) >= 0) {
        // The EDIT pastes for Shift+Insert without a WM_PASTE; here it is one.
        SendMessageW(field, WM_PASTE, 0, 0);
        return 0;
    }
    if (const auto inserted = Inserted(field, message, wParam)) {
        if (RefuseInsertion(field, *inserted)) {
            return 0;
        }
        // Judged already: the EDIT puts it in place of the selection.
        return CallWindowProcW(original, field, message, wParam, lParam);
    }
    if (!MayChangeText(message, wParam)) {
        return CallWindowProcW(original, field, message, wParam, lParam);
    }
    // Whatever else changed the text (a deletion that joins "|~" and "|",
    // an input method's string, another program's EM_REPLACESEL) is judged
    // by what it left, and undone when refused.
    const std::u16string before = TextOfField(field);
    const Selection selection = SelectionOf(field);
    const LRESULT result = CallWindowProcW(original, field, message, wParam, lParam);
    const std::u16string after = TextOfField(field);
    if (after != before) {
        if (const auto refusal = store::RefuseEdit(before, after)) {
            SetWindowTextW(field, reinterpret_cast<LPCWSTR>(before.c_str()));
            SendMessageW(field, EM_SETSEL, selection.start, static_cast<LPARAM>(selection.end));
            CueRefusal(field, TipFor(field, *refusal));
        }
    }
    return result;
}

void CueRefusal(HWND field, const std::u16string& text) {
    ++cues;
    MessageBeep(MB_OK);
    HWND window = TipFor(GetAncestor(field, GA_ROOT));
    if (window == nullptr) {
        return;
    }
    SetWindowTextW(window, reinterpret_cast<LPCWSTR>(text.c_str()));
    const int dpi = DpiOf(field);
    const int margin = Scaled(kTipMargin, dpi);
    RECT extent{0, 0, Scaled(kTipWidth, dpi), 0};
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, DesignFont(dpi));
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
    SetTimer(window, kTipTimer, kTipShownFor, nullptr);
}

void HideRefusalTip() {
    if (tip != nullptr) {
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
