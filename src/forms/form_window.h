#pragma once

namespace forms {

// What the main window's commands need of the windows besides the cells:
// each window room answers these with its own toolkit.
class FormWindow {
public:
    FormWindow() = default;
    virtual ~FormWindow() = default;
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;

    virtual void HideForm() = 0;
    virtual void ShowForm() = 0;
    // Asks the main window to close; with no close handler this only ends
    // the message loop later.
    virtual void CloseForm() = 0;
    // Shows the help window, or brings it to the front and activates it.
    virtual void ShowHelpForm() = 0;
};

} // namespace forms
