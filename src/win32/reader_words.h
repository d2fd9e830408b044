#pragma once

#include "forms/form.h"

#include <string>

// What a screen reader says for a control of the description: the same
// name and role as the Linux build gives (Qt's roles are MSAA's).
namespace win32 {

// The accessible name, else the caption as it is read.
std::string SpokenName(const forms::Control& control);
// An MSAA ROLE_SYSTEM_ value.
long SpokenRole(forms::Kind kind);

} // namespace win32
