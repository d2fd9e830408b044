#pragma once

#include <string>

namespace qt {

// Reports an exception that ended a handler: a message box owned by the
// application, captioned "Quillet", with the message and a full stop, the
// stop-sign icon and one OK button. The program's other windows take no
// input while it is up; afterwards the window that was active is again.
void ShowErrorBox(const std::string& message);

} // namespace qt
