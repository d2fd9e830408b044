#pragma once

#include <string>
#include <windows.h>

namespace win32 {

// Hands `message` on to the field's own procedure `original`, unless it
// would add what the record file cannot keep (store/field_rules.h):
// then nothing changes and the user gets a beep and a tip at the field.
// For an EDIT whose procedure is a Unicode one, so that typed
// characters arrive as they are, never as the code page's best fit.
LRESULT KeptTextProcedure(HWND field, UINT message, WPARAM wParam, LPARAM lParam, WNDPROC original);

} // namespace win32
