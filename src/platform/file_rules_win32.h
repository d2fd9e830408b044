#pragma once

#include "platform/file_system_win32.h"

#include <string>
#include <string_view>

// What the Win32 file layer checks before it reads or replaces a file, and
// what it clears away, apart from the steps of reading and writing.
namespace platform {

inline constexpr std::string_view kSeparators = "/\\";

// Whether `status` says that a name is taken.
bool IsExists(DWORD status);

// ERROR_SUCCESS when the open `file` is a regular file, 5 when it is
// anything else, or the code of the step that failed.
DWORD RegularFileStatus(Win32FileSystem& fs, HANDLE file);

enum class Found { Nothing, RegularFile, Other };

// What `path` is, found without reading or writing it. A missing directory
// raises 3 and a directory 5, as the open for reading would.
Found Examine(Win32FileSystem& fs, const std::string& path);

// Examine() for a file to be read or replaced: false when nothing is there,
// 5 raised when it is no regular file.
bool ExistsAsRegularFile(Win32FileSystem& fs, const std::string& path);

// Refuses a target that the save must not replace; reports whether it
// exists and gives its attributes.
bool CheckReplaceable(Win32FileSystem& fs, const std::string& path, DWORD* attributes);

// Removes what saves that were ended without their cleanup left beside
// `target`.
void RemoveStaleTemporaries(Win32FileSystem& fs, const std::string& target);

} // namespace platform
