#pragma once

#include <string>
#include <windows.h>

// The design's controls are the Win32 ones; this is the little glue that
// places them at their designed pixels with their designed names and fonts.
// Texts are ANSI bytes, as the A functions take them.
namespace win32 {

// "MS Sans Serif" 8 pt (character height 11 pixels at 96 DPI) in the face
// that keeps the design's widths on this system (design_face.h), its
// underlined form, and "Arial" 12 pt bold (16 pixels), at `dpi`. Made once
// for each DPI, kept for the whole run.
HFONT DesignFont(int dpi = 96);
HFONT UnderlinedFont(int dpi = 96);
HFONT HeadingFont(int dpi = 96);

// MAINICON, 32 x 32 in 16 colours, drawn at `size` pixels.
HICON MainIcon(int size = 32);

// The width of one line of `text` in `font`, as a label draws it.
int TextWidth(const char* text, HFONT font);

// The designed name a control was created with, and the child of `window`
// (at any depth) that carries `name`.
std::string ControlName(HWND control);
HWND FindControl(HWND window, const std::string& name);
void SetControlName(HWND control, const std::string& name);
// Drops what was kept about a control that is destroyed, so that a later
// window given the same handle starts with nothing.
void ForgetControl(HWND control);

// Each control at `place` in its parent's client area, in `font`.
// A label takes the pointer moves over it itself, as a graphic control of
// the design does, so that they never reach the window behind it.
HWND AddLabel(HWND parent, const char* name, const char* text, int id, RECT place, HFONT font);
// The main icon, `iconSize` pixels, taking pointer moves like a label.
HWND AddPicture(HWND parent, const char* name, int id, RECT place, int iconSize);
// Gives a picture its icon at `iconSize` and keeps it at `place`.
void SetPicture(HWND picture, RECT place, int iconSize);
// An edit field with no length limit.
HWND AddEdit(HWND parent, const char* name, int id, RECT place, HFONT font);
HWND AddCheckBox(HWND parent, const char* name, const char* caption, int id, RECT place,
                 HFONT font);
HWND AddButton(HWND parent, const char* name, const char* caption, int id, RECT place, HFONT font);

// Marks what `owner` has just put on the clipboard as private, which
// clipboard history and monitoring programs keep to themselves.
void MarkClipboardPrivate(HWND owner);
// What `field` copies or cuts from now on is marked so (its procedure,
// control_procedure.h, asks KeepsCopiesPrivate).
void KeepCopiesPrivate(HWND field);
bool KeepsCopiesPrivate(HWND field);
// The tip at a refused edit in `field` does not show the refused character.
void HideCharacterInTips(HWND field);
bool HidesCharacterInTips(HWND field);

std::string TextOf(HWND control);
// Setting the text a control already holds does nothing: no redraw, no
// change notification.
void SetText(HWND control, const std::string& text);
bool IsTicked(HWND box);
void SetTicked(HWND box, bool ticked);

} // namespace win32
