#pragma once

#include "forms/form.h"

#include <vector>
#include <windows.h>

#include <oleacc.h>

namespace win32 {

// The object a reader gets for a window's client area: the system's own
// object for it, `standard`, with what the system's object does not give.
// For a control of the description (`described`, which outlives it): its
// name, description and role, and its state as the control has it (ticked,
// focused, focusable, unavailable, protected for a password field). For a
// window or a panel, `children` (when not empty) are its controls in tab
// order, each as it answers a reader itself, through get_accChild and
// IEnumVARIANT, so that a reader walking the tree meets them all.
// Everything else is the system's. A new object with one reference, or
// nullptr when out of memory.
IAccessible* MakeReaderObject(IAccessible* standard, HWND window, const forms::Control* described,
                              const std::vector<HWND>& children);

} // namespace win32
