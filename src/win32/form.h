#pragma once

#include <string>
#include <windows.h>

namespace win32 {

// A top-level window that owns its HWND: one window procedure for all forms
// hands each message to the form's HandleMessage. Forms get tab order and
// access letters from the dialog-message loop (see DispatchLoopMessage), and
// give the focus back to the control that last had it when they become
// active again (the first tab stop at the first activation).
class Form {
public:
    Form() = default;
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    HWND Handle() const { return hwnd_; }
    bool IsShown() const;
    // Shows the form (centred on the screen the first time), restores it
    // from minimised, brings it to the front and activates it.
    void ShowAndActivate();
    void Hide();

protected:
    // Makes the window hidden, with a client area of the given size.
    void Create(const char* className, const char* caption, DWORD style, DWORD exStyle,
                int clientWidth, int clientHeight, HMENU menu, HWND owner);
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void RestoreFocus();
    void CentreOnScreen();

    HWND hwnd_ = nullptr;
    HWND lastFocus_ = nullptr;
    bool shownBefore_ = false;
};

// The body of the message loop: keys for a form go through the dialog
// manager (Tab, Shift+Tab, access letters, Enter, Esc); everything else is
// translated and dispatched.
void DispatchLoopMessage(MSG& message);

} // namespace win32
