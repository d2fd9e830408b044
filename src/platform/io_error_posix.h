#pragma once

#include "platform/io_error.h"

// How the POSIX file layer raises the I/O error: errno values meet the
// Windows numbering of the message table here.
namespace platform {

// The code the record file's message table expects for an errno.
int IoCodeForErrno(int err) noexcept;

// Raises the I/O error for a failed call that left `err` in errno.
[[noreturn]] void RaiseIoError(int err);
// Raises it for a seam result that is -errno; a result >= 0 passes.
void CheckIoResult(long result);

} // namespace platform
