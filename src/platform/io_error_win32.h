#pragma once

#include "platform/io_error.h"

#include <windows.h>

// How the Win32 file layer raises the I/O error: the system's own code, as
// GetLastError() gives it, is the message table's.
namespace platform {

// Raises the I/O error with a system error code.
[[noreturn]] void RaiseIoError(DWORD code);
// Raises it unless `code` is ERROR_SUCCESS.
void CheckIoResult(DWORD code);

} // namespace platform
