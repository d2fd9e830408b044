#pragma once

#include "store/entry_table.h"
#include "forms/form_window.h"
#include "win32/form.h"

#include <array>
#include <string>

namespace win32 {

// The main window on the Win32 controls. Its controls are the entry table's
// only store; the handlers' logic is store's, and this class binds the
// controls, the menu and the pointer to it.
class TPassword final : public Form, public store::EntryTable, public forms::FormWindow {
public:
    // Sets `Password` to the new window, builds the designed layout and runs
    // FormCreate, all while the window is still hidden.
    TPassword();
    ~TPassword() override;

    // Entry-table cells, rows 1 to 6.
    std::string Service(int row) const override;
    void SetService(int row, std::string text) override;
    std::string LoginName(int row) const override;
    void SetLoginName(int row, std::string text) override;
    std::string PasswordText(int row) const override;
    void SetPasswordText(int row, std::string text) override;
    bool LocationFlag(int row, store::Location location) const override;
    void SetLocationFlag(int row, store::Location location, bool ticked) override;
    bool MaskFlag() const override;
    void SetMaskFlag(bool ticked) override;

    // What the commands do to the windows.
    void HideForm() override;
    void ShowForm() override;
    void CloseForm() override;
    void ShowHelpForm() override;

    // The menu item with a designed name (Save1, Exit1, About1), as its
    // command identifier.
    static int MenuItemId(const std::string& name);

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static LRESULT CALLBACK PasswordFieldProcedure(HWND field, UINT message, WPARAM wParam,
                                                   LPARAM lParam);
    void BuildLayout();
    HMENU BuildMenu();
    void OnCommand(int id, HWND control);
    HWND LocationBox(int row, store::Location location) const;
    LRESULT ControlColour(HDC dc, HWND control);

    std::array<HWND, 6> services_{};
    std::array<HWND, 6> names_{};
    std::array<HWND, 6> passwords_{};
    std::array<HWND, 6> workBoxes_{};
    std::array<HWND, 6> homeBoxes_{};
    std::array<HWND, 6> schoolBoxes_{};
    HWND heading_ = nullptr;
    HWND encrypt_ = nullptr;
    HWND saveAndExit_ = nullptr;
    HWND quitButton_ = nullptr;
    HWND helpButton_ = nullptr;
    HWND clearAllFields_ = nullptr;
    WNDPROC editProcedure_ = nullptr;
};

// Set once at start-up, before the window's layout is built.
extern TPassword* Password;

} // namespace win32
