#pragma once

#include <string>
#include <windows.h>

namespace win32 {

// Hands `message` on to the field's own procedure `original`, unless it
// would add what the record file cannot keep (store/field_rules.h):
// then nothing changes and the user gets a beep and a tip at the field.
// For an EDIT whose subclass procedure is a Unicode one, so that typed
// characters arrive as they are, never as the code page's best fit.
LRESULT KeptTextProcedure(HWND field, UINT message, WPARAM wParam, LPARAM lParam, WNDPROC original);

// The platform's cue for a refused character: a beep and a short tip
// below the field, which goes again after a few seconds.
void CueRefusal(HWND field, const std::u16string& tip);
void HideRefusalTip();

// The tip's window (null before the first refusal), and how many refusals
// have been cued so far; tests look at them.
HWND RefusalTipWindow();
int RefusalCues();

} // namespace win32
