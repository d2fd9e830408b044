/*
 * Raises system error codes as exceptions unchanged, letting only ERROR_SUCCESS pass.
 */
#include "platform/io_error_win32.h"

namespace platform {

void RaiseIoError(DWORD code) {
    throw IoError(static_cast<int>(code));
}

void CheckIoResult(DWORD code) {
    if (code != ERROR_SUCCESS) {
        RaiseIoError(code);
    }
}

} // namespace platform
