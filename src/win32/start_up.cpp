#include "win32/start_up.h"

#include "forms/guard.h"
#include "forms/texts.h"
#include "win32/copied_password.h"
#include "win32/error_box.h"
#include "win32/form.h"
#include "win32/help_window.h"
#include "win32/main_window.h"

#include <cstdio>
#include <windows.h>

namespace win32 {
namespace {

// Hides every window, the most recent first, and ends with exit code 0.
// Nothing is saved and nothing of the program runs on the way out.
void EndNow() {
    ForgetCopiedPassword();
    if (Help != nullptr) {
        Help->Hide();
    }
    if (Password != nullptr) {
        Password->Hide();
    }
    std::fflush(nullptr);
    ExitProcess(0);
}

} // namespace

void InstallShell() {
    forms::SetErrorReporter(ShowErrorBox);
    forms::SetProcessEnder(EndNow);
}

bool CreateWindows() {
    auto* password = new TPassword;
    if (!password->Created()) {
        return false;
    }
    password->ShowAndActivate();
    // The help window is made when it is first asked for: most starts
    // never show it, and under Wine its seventeen controls would cost
    // about a fifth of the start-up.
    return true;
}

int RunQuillet() {
    InstallShell();
    if (!CreateWindows()) {
        // Without its windows the program cannot be used; no way out of it
        // that a person chose.
        MessageBoxA(nullptr, forms::kWindowsNotMade, forms::kApplicationTitle,
                    MB_OK | MB_ICONSTOP | MB_TOPMOST);
        return 1;
    }
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        DispatchLoopMessage(message);
    }
    EndNow();
    return 0;
}

} // namespace win32
