#pragma once

#include <string>
#include <windows.h>

namespace win32 {

// The platform's cue for a refused character: a beep and a short tip
// below the field, which goes again after a few seconds.
void CueRefusal(HWND field, const std::u16string& tip);
void HideRefusalTip();

// The tip's window (null before the first refusal), and how many refusals
// have been cued so far; tests look at them.
HWND RefusalTipWindow();
int RefusalCues();

} // namespace win32
