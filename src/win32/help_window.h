#pragma once

#include "forms/form_window.h"
#include "win32/form.h"

namespace win32 {

// The help window on the Win32 controls, built from forms::HelpForm(): an
// introduction and one line for each field of the main window. Created
// once, hidden, on top of the other windows; shown by Help and Help >
// About, hidden by OK and its close box.
class THelp final : public Form, public forms::FormWindow {
public:
    // Sets `Help` to the new window and builds the designed layout, hidden.
    // It is owned by the program's hidden window (ApplicationWindow), not by
    // the main window: a window owned by the main window would take the
    // activation whenever the main window is activated, as an owned popup
    // does, and the main window must stay usable beside it.
    THelp();
    ~THelp() override;

    void HideForm() override;
    void ShowForm() override;
    // Closing a window other than the main window hides it.
    void CloseForm() override;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Set once at start-up, before the window's layout is built.
extern THelp* Help;

} // namespace win32
