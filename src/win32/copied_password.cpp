#include "win32/copied_password.h"

#include "forms/copied_password.h"

#include <string>

namespace win32 {
namespace {

struct CopiedPassword {
    HWND field = nullptr;
    std::string text;
    UINT_PTR timer = 0;
};

CopiedPassword& Copied() {
    static CopiedPassword copied;
    return copied;
}

// The clipboard's text; the clipboard must be open.
std::string OpenClipboardText() {
    std::string text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const auto* bytes = static_cast<const char*>(GlobalLock(data))) {
            text.assign(bytes, strnlen(bytes, GlobalSize(data)));
            GlobalUnlock(data);
        }
    }
    return text;
}

void CALLBACK DelayOver(HWND, UINT, UINT_PTR, DWORD) {
    ForgetCopiedPassword();
}

} // namespace

void ForgetCopiedPasswordLater(HWND field) {
    CopiedPassword& copied = Copied();
    if (!OpenClipboard(field)) {
        return;
    }
    const bool ours = GetClipboardOwner() == field;
    copied.text = ours ? OpenClipboardText() : std::string();
    CloseClipboard();
    copied.field = ours ? field : nullptr;
    if (copied.timer != 0) {
        KillTimer(nullptr, copied.timer);
        copied.timer = 0;
    }
    if (ours) {
        // A new copy has the whole delay again.
        copied.timer = SetTimer(
            nullptr, 0, static_cast<UINT>(forms::CopiedPasswordLifetime().count()), DelayOver);
    }
}

void ForgetCopiedPassword() {
    CopiedPassword& copied = Copied();
    if (copied.timer != 0) {
        KillTimer(nullptr, copied.timer);
        copied.timer = 0;
    }
    if (copied.field == nullptr) {
        return;
    }
    // While the clipboard is open here, no other program can change it: the
    // test and the clear are one step. Another program's data, or a copy
    // from another field, has another owner.
    if (OpenClipboard(copied.field)) {
        if (GetClipboardOwner() == copied.field && OpenClipboardText() == copied.text) {
            EmptyClipboard();
        }
        CloseClipboard();
    }
    copied.field = nullptr;
    copied.text.clear();
}

} // namespace win32
