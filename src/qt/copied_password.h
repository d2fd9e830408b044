#pragma once

class QMimeData;

namespace qt {

// `copy` is what the program has just put on the clipboard from a password
// field. It is cleared once the delay of forms::CopiedPasswordLifetime has
// passed, or at ForgetCopiedPassword, whichever comes first, and only while
// the clipboard still holds exactly it: another program's data, or a later
// copy from another field, is never touched.
void ForgetCopiedPasswordLater(const QMimeData* copy);

// Clears the copy now, on the same terms. The ways out call it: on X the
// toolkit would hand the clipboard to a clipboard manager at the end.
void ForgetCopiedPassword();

} // namespace qt
