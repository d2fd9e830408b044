#include "platform/io_error.h"
#include "platform/text_file.h"

#include <windows.h>

// KeepOldFile on the Win32 API: a copy beside the file, never over an
// earlier one. The error code is the system's own.
namespace platform {
namespace {

constexpr int kKeptCopyAttempts = 100;

} // namespace

std::string KeepOldFile(const std::string& path, const std::string& suffix) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
            return "";
        }
        throw IoError(static_cast<int>(code));
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return "";
    }
    for (int attempt = 0; attempt < kKeptCopyAttempts; ++attempt) {
        std::string name = path;
        name += suffix;
        if (attempt > 0) {
            name += '.';
            name += std::to_string(attempt);
        }
        if (CopyFileA(path.c_str(), name.c_str(), TRUE)) {
            return name;
        }
        const DWORD code = GetLastError();
        if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) {
            throw IoError(static_cast<int>(code));
        }
    }
    throw IoError(ERROR_FILE_EXISTS);
}

} // namespace platform
