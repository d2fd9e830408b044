#include "win32/kept_text.h"

#include "forms/texts.h"
#include "platform/utf16.h"
#include "store/field_rules.h"
#include "win32/controls.h"
#include "win32/refusal_tip.h"

#include <algorithm>
#include <optional>

namespace win32 {
namespace {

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

// WM_UNICHAR: one code point, judged whole, then handed on as the WM_CHARs
// the system would have sent.
LRESULT OnUnicodeCharacter(HWND field, WPARAM wParam, LPARAM lParam, WNDPROC original) {
    if (wParam == UNICODE_NOCHAR) {
        return TRUE;
    }
    std::u16string units;
    platform::AppendUtf16(units, static_cast<char32_t>(wParam));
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

// A character beyond the first plane comes as two WM_CHARs, the first
// waiting for the second; no code page holds one, so the pair is refused.
// True when `c` was one of a pair.
bool TookSurrogate(HWND field, char16_t c) {
    static char16_t pendingHigh = 0;
    if (platform::IsHighSurrogate(c)) {
        pendingHigh = c;
        return true;
    }
    if (platform::IsLowSurrogate(c)) {
        std::u16string pair;
        if (pendingHigh != 0) {
            pair.push_back(pendingHigh);
        }
        pair.push_back(c);
        pendingHigh = 0;
        RefuseInsertion(field, pair);
        return true;
    }
    pendingHigh = 0;
    return false;
}

// Whatever else changed the text (a deletion that joins "|~" and "|", an
// input method's string, another program's EM_REPLACESEL) is judged by what
// it left, and undone when refused.
LRESULT JudgedAfterwards(HWND field, UINT message, WPARAM wParam, LPARAM lParam, WNDPROC original) {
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

} // namespace

LRESULT KeptTextProcedure(HWND field, UINT message, WPARAM wParam, LPARAM lParam,
                          WNDPROC original) {
    if (message == WM_UNICHAR) {
        return OnUnicodeCharacter(field, wParam, lParam, original);
    }
    if ((message == WM_CHAR || message == WM_IME_CHAR) &&
        TookSurrogate(field, static_cast<char16_t>(wParam))) {
        return 0;
    }
    if (message == WM_KEYDOWN && wParam == VK_INSERT && GetKeyState(VK_SHIFT) < 0 &&
        GetKeyState(VK_CONTROL) >= 0) {
        // The EDIT pastes for Shift+Insert without a WM_PASTE; here it is one.
        SendMessageW(field, WM_PASTE, 0, 0);
        return 0;
    }
    if (const auto inserted = Inserted(field, message, wParam)) {
        // Judged here: the EDIT puts it in place of the selection.
        return RefuseInsertion(field, *inserted)
                   ? 0
                   : CallWindowProcW(original, field, message, wParam, lParam);
    }
    if (!MayChangeText(message, wParam)) {
        return CallWindowProcW(original, field, message, wParam, lParam);
    }
    return JudgedAfterwards(field, message, wParam, lParam, original);
}

} // namespace win32
