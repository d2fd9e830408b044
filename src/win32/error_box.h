#pragma once

#include <string>

namespace win32 {

// Reports an exception that ended a handler: a message box captioned
// "Quillet", with the message and a full stop, the stop-sign icon and one
// OK, above every window of the program, the on-top help window included.
// The program's other windows take no input while it is up; afterwards the
// window that was active is active again.
void ShowErrorBox(const std::string& message);

} // namespace win32
