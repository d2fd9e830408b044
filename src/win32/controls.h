#pragma once

#include <string>
#include <windows.h>

// The design's controls are the Win32 ones; this is the little glue that
// places them at their designed pixels with their designed names and fonts.
// Texts are ANSI bytes, as the A functions take them.
namespace win32 {

// "MS Sans Serif" 8 pt (character height 11 pixels), its underlined form,
// and "Arial" 12 pt bold (16 pixels). Made once, kept for the whole run.
HFONT DesignFont();
HFONT UnderlinedFont();
HFONT HeadingFont();

// MAINICON, 32 x 32 in 16 colours.
HICON MainIcon();

// The designed name a control was created with, and the child of `window`
// (at any depth) that carries `name`.
std::string ControlName(HWND control);
HWND FindControl(HWND window, const std::string& name);
void SetControlName(HWND control, const std::string& name);

// A label sized to its text in `font`, `height` high. It takes the pointer
// moves over it itself, as a graphic control of the design does, so that
// they never reach the window behind it.
HWND AddLabel(HWND parent, const char* name, const char* text, int id, int left, int top,
              int height, HFONT font);
// The main icon, 33 x 33, taking pointer moves like a label.
HWND AddPicture(HWND parent, const char* name, int id, int left, int top);
// An edit field with no length limit.
HWND AddEdit(HWND parent, const char* name, int id, int left, int top, int width, int height);
HWND AddCheckBox(HWND parent, const char* name, const char* caption, int id, int left, int top,
                 int width, int height);
HWND AddButton(HWND parent, const char* name, const char* caption, int id, int left, int top,
               int width, int height);

// Marks what `owner` has just put on the clipboard as private, which
// clipboard history and monitoring programs keep to themselves.
void MarkClipboardPrivate(HWND owner);
// What `field` copies or cuts from now on is marked so; the field must be
// subclassed by the form (Form::FieldProcedure asks KeepsCopiesPrivate).
void KeepCopiesPrivate(HWND field);
bool KeepsCopiesPrivate(HWND field);

std::string TextOf(HWND control);
// Setting the text a control already holds does nothing: no redraw, no
// change notification.
void SetText(HWND control, const std::string& text);
bool IsTicked(HWND box);
void SetTicked(HWND box, bool ticked);

} // namespace win32
