#include "win32/main_window.h"

#include "forms/guard.h"
#include "forms/texts.h"
#include "win32/controls.h"
#include "win32/form_builder.h"
#include "win32/help_window.h"

#include <memory>
#include <stdexcept>

namespace win32 {

TPassword* Password = nullptr;

TPassword::TPassword() {
    Password = this;
    // No one's: the program's one task-bar entry. The hidden window that owns
    // the help window is made with it, not at every start, where under Wine
    // it is a window of its own on the X server.
    if (!Create(forms::MainForm(), nullptr)) {
        return;
    }
    Bind(static_cast<forms::MainWindow&>(*this), forms::MainBindings());
}

TPassword::~TPassword() {
    if (Password == this) {
        Password = nullptr;
    }
}

LRESULT TPassword::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
        // A press on the background keeps the moves here until release.
        SetCapture(Handle());
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == Handle()) {
            ReleaseCapture();
        }
        return 0;
    case WM_CLOSE:
        // The main window is not hidden: closing it ends the message loop,
        // which ends the program. Nothing is saved and nothing is asked.
        CloseForm();
        return 0;
    case WM_ENDSESSION:
        if (wParam != FALSE) {
            forms::RunGuarded([] { forms::EndProcess(); });
        }
        return 0;
    default:
        return Form::HandleMessage(message, wParam, lParam);
    }
}

std::string TPassword::ControlText(int index) const {
    return TextOf(Control(index));
}

void TPassword::SetControlText(int index, const std::string& text) {
    SetText(Control(index), text);
}

bool TPassword::ControlTicked(int index) const {
    return IsTicked(Control(index));
}

void TPassword::SetControlTicked(int index, bool ticked) {
    // BM_SETCHECK sends no click: a change of state from code runs the
    // click handler here, nested, as the user's click does.
    if (ticked == ControlTicked(index)) {
        return;
    }
    SetTicked(Control(index), ticked);
    Fire(kFirstControlId + index, forms::Event::Click);
}

void TPassword::HideForm() {
    Hide();
}

void TPassword::ShowForm() {
    ShowAndActivate();
}

void TPassword::CloseForm() {
    PostQuitMessage(0);
}

void TPassword::ShowHelpForm() {
    if (Help == nullptr) {
        // Made at its first showing; should that fail, the next try
        // starts afresh.
        auto made = std::make_unique<THelp>();
        if (made->Handle() == nullptr) {
            throw std::runtime_error(forms::kHelpWindowNotMade);
        }
        made.release();
    }
    Help->ShowAndActivate();
}

} // namespace win32
