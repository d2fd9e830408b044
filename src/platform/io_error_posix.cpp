/*
 * Turns negative errno results into exceptions by way of a table of Windows codes.
 */
#include "platform/io_error_posix.h"

#include <cerrno>

namespace platform {

int IoCodeForErrno(int err) noexcept {
    switch (err) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
        return 3;
    case EMFILE:
    case ENFILE:
        return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return 5;
    case EBUSY:
    case EWOULDBLOCK:
        return 32;
    case ENOSPC:
    case EDQUOT:
        return 112;
    case EFBIG:
        return 223;
    // Any errno not listed ends up here.
    default:
        return 1117;
    }
}

void RaiseIoError(int err) {
    throw IoError(IoCodeForErrno(err));
}

void CheckIoResult(long result) {
    if (result < 0) {
        // The sign is dropped to get errno back: -EACCES becomes EACCES, raised as code 5.
        RaiseIoError(static_cast<int>(-result));
    }
}

} // namespace platform
