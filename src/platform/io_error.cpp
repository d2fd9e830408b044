/*
 * Builds the exception for a failed file step, deriving its text from the same number it stores,
 * so the message and the code agree.
 */
#include "platform/io_error.h"

#include <cerrno>

namespace platform {

IoError::IoError(int code) : std::runtime_error(IoErrorMessage(code)), code_(code) {}

// Takes any number and does not fail on unknown ones.
std::string IoErrorMessage(int code) {
    switch (code) {
    case 2:
        return "File not found";
    case 3:
        return "Invalid filename";
    case 4:
        return "Too many open files";
    case 5:
        return "File access denied";
    case 100:
        return "Read beyond end of file";
    case 101:
        return "Disk full";
    case 106:
        return "Invalid numeric input";
    // A code without its own sentence shows its number, so 32 gives "I/O error 32".
    default:
        return "I/O error " + std::to_string(code);
    }
}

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
    default:
        return 1117;
    }
}

void RaiseIoError(int err) {
    throw IoError(IoCodeForErrno(err));
}

} // namespace platform
