/*
 * Runs a help window that is hidden and not destroyed on WM_CLOSE, so its controls and bindings
 * are still there at the next showing.
 */
#include "win32/help_window.h"

#include "win32/application.h"

namespace win32 {

THelp* Help = nullptr;

THelp::THelp() {
    Help = this;
    if (Create(forms::HelpForm(), ApplicationWindow())) {
        // Binding looks names up in the description that Create stores, so it has to come after.
        Bind(static_cast<forms::FormWindow&>(*this), forms::HelpBindings());
    }
}

THelp::~THelp() {
    if (Help == this) {
        Help = nullptr;
    }
}

void THelp::HideForm() {
    Hide();
}

void THelp::ShowForm() {
    ShowAndActivate();
}

void THelp::CloseForm() {
    Hide();
}

LRESULT THelp::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        CloseForm();
        return 0;
    }
    return Form::HandleMessage(message, wParam, lParam);
}

} // namespace win32
