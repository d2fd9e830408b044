#pragma once

#include <windows.h>

namespace win32 {

// The program's controls are the system's EDIT, BUTTON and STATIC,
// registered once more for this program under the same names with one
// procedure in front of the system's: it answers a screen reader, hands
// pointer moves to the form, keeps out of a field what the record file
// cannot keep and keeps a copied password private. So each control has its
// procedure from its first message and none is subclassed after it is
// made: under Wine each subclassing is a round trip to the wineserver, and
// every message went through two procedures. Controls made with another
// module's instance (the system's dialogs) are the system's own.
// Registered at the first call; false when the system refuses a class.
bool RegisterControlClasses();

// Where the classes could not be registered, gives `control`, made as the
// system's own, the same procedure by subclassing it.
void UseControlProcedure(HWND control);

} // namespace win32
