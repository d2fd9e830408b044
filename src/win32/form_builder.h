#pragma once

#include "forms/form.h"

#include <string>
#include <vector>
#include <windows.h>

// Builds a window of forms/ on the Win32 controls.
namespace win32 {

// Control identifiers start above IDOK and IDCANCEL, which the dialog
// manager sends for Enter and Esc; a control's is this plus its place in
// the description. Menu items follow from kFirstMenuItemId in menu order.
constexpr int kFirstControlId = 100;
constexpr int kFirstMenuItemId = 200;

// Every control of `form` on `window`, in the description's order (which
// is the tab order), each carrying its designed name, placed and in fonts
// scaled to `dpi`; returned by their place in form.controls.
std::vector<HWND> BuildControls(HWND window, const forms::Form& form, int dpi);
// Places the controls that BuildControls made again, and gives them their
// fonts, at a new `dpi`.
void PlaceControls(const std::vector<HWND>& controls, const forms::Form& form, int dpi);
// The menu bar of `form`; nullptr when it has none.
HMENU BuildMenus(const forms::Form& form);
// The command identifier of a control or menu item; 0 for any other name.
int ItemId(const forms::Form& form, const std::string& name);

} // namespace win32
