#pragma once

namespace forms {

// What the handlers need of a window besides the cells: each window room
// answers these with its own toolkit.
class FormWindow {
public:
    FormWindow() = default;
    virtual ~FormWindow() = default;
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;

    virtual void HideForm() = 0;
    virtual void ShowForm() = 0;
    // Asks the window to close. The main window, with no close handler,
    // only ends the message loop later; any other window is hidden.
    virtual void CloseForm() = 0;
};

// The main window besides: it reaches the help window.
class MainFormWindow : public FormWindow {
public:
    // Shows the help window, or brings it to the front and activates it.
    virtual void ShowHelpForm() = 0;
};

} // namespace forms
