#pragma once

#include <windows.h>

namespace win32 {

// `field` has just put its text on the clipboard. The copy is cleared once
// the delay of forms::CopiedPasswordLifetime has passed, or at
// ForgetCopiedPassword, whichever comes first, and only while the clipboard
// still is the field's with the text it copied: another program's data, or
// a later copy from another field, is never touched.
void ForgetCopiedPasswordLater(HWND field);

// Clears the copy now, on the same terms. The ways out call it: Windows
// keeps clipboard data after the program that put it there has ended.
void ForgetCopiedPassword();

} // namespace win32
