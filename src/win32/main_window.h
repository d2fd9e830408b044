#pragma once

#include "forms/main_window.h"
#include "win32/form.h"

#include <string>

namespace win32 {

// The main window on the Win32 controls, built from forms::MainForm(). Its
// controls are the entry table's only store; its events run the handlers by
// forms::MainBindings().
class TPassword final : public Form, public forms::MainWindow {
public:
    // Sets `Password` to the new window, builds the designed layout and runs
    // FormCreate, all while the window is still hidden. Created() is false
    // when the system refused the window.
    TPassword();
    ~TPassword() override;

    bool Created() const { return Handle() != nullptr; }

    // What the commands do to the windows.
    void HideForm() override;
    void ShowForm() override;
    void CloseForm() override;
    void ShowHelpForm() override;

protected:
    std::string ControlText(int index) const override;
    void SetControlText(int index, const std::string& text) override;
    bool ControlTicked(int index) const override;
    void SetControlTicked(int index, bool ticked) override;

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Set once at start-up, before the window's layout is built.
extern TPassword* Password;

} // namespace win32
