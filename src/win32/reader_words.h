#pragma once

#include "forms/form.h"

// What a screen reader hears for a control of the description besides its
// name (forms::SpokenName): the same role as the Linux build gives (Qt's
// roles are MSAA's).
namespace win32 {

// An MSAA ROLE_SYSTEM_ value.
long SpokenRole(forms::Kind kind);

} // namespace win32
