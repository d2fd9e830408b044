#pragma once

#include "forms/bindings.h"
#include "forms/form.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>
#include <windows.h>

namespace win32 {

// A top-level window of forms/ that owns its HWND: its class is registered
// with the one static window procedure, which finds the form through the
// pointer bound at WM_NCCREATE and hands it each message. Forms get tab
// order and access letters from the dialog-message loop (see
// DispatchLoopMessage), and give the focus back to the control that last had
// it when they become active again (the first tab stop at the first
// activation).
class Form {
public:
    Form() = default;
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    HWND Handle() const { return hwnd_; }
    bool IsShown() const;
    // Shows the form (where it was made, centred on the screen, the first
    // time), restores it from minimised, brings it to the front and
    // activates it.
    void ShowAndActivate();
    void Hide();
    // The command identifier of a control or menu item by its designed
    // name; 0 for the window itself or a name it does not have.
    int ControlId(const std::string& name) const;
    // The DPI that the window is laid out for: 96 as designed, or the
    // screen's.
    int Dpi() const { return dpi_; }
    // A control's procedure hands on each pointer move over it: the form it
    // is on runs the handlers bound to it (none for a label or a picture,
    // whose moves never reach the form's background).
    static void PointerMovedOver(HWND control);

protected:
    // Makes the window of `form`, hidden and owned by `owner`, with its
    // frame, controls and menus, scaled to the screen's DPI. False when the
    // system refuses the class or the window.
    bool Create(const forms::Form& form, HWND owner);
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // Binds every row of `bindings` (see forms::BindAll).
    template <typename Window>
    void Bind(Window& window, const std::vector<forms::Binding<Window>>& bindings) {
        forms::BindAll(
            window, bindings,
            [this](const std::string& control, forms::Event event, std::function<void()> handler) {
                BindEvent(control, event, std::move(handler));
            });
    }
    // Runs the handlers bound to `event` of the control `id`, each inside
    // the guard.
    void Fire(int id, forms::Event event);
    // By their place in the description's controls.
    HWND Control(int index) const { return controls_[static_cast<size_t>(index)]; }

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void BindEvent(const std::string& target, forms::Event event, std::function<void()> handler);
    void RestoreFocus();
    HWND FirstTabStop() const;
    void ClickFocusedButton();

    HWND hwnd_ = nullptr;
    const forms::Form* form_ = nullptr;
    std::vector<HWND> controls_;
    std::multimap<std::pair<int, forms::Event>, std::function<void()>> handlers_;
    HWND lastFocus_ = nullptr;
    int dpi_ = 96;
};

// The body of the message loop: keys for a form go through the dialog
// manager (Tab, Shift+Tab, access letters, Enter, Esc); everything else is
// translated and dispatched. Messages are taken and dispatched as Unicode
// (GetMessageW), so that a typed character reaches the fields unchanged.
void DispatchLoopMessage(MSG& message);

} // namespace win32
