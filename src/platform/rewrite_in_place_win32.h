#pragma once

#include "platform/file_system_win32.h"
#include "platform/rewrite_note.h"

#include <string>
#include <string_view>

namespace platform {

// Writes all of `content` at the file pointer; a write that makes no
// progress is a full disk.
void WriteAll(Win32FileSystem& fs, HANDLE file, std::string_view content);

// Where the safe replace cannot be made but the file itself may be written:
// rewrites `path` in place, never leaving less than one whole file where the
// system lets the program know. `refused` is the code of what was refused.
void RewriteInPlace(Win32FileSystem& fs, const std::string& path, const std::string& content,
                    DWORD refused);

// The note of an unfinished rewrite of `path`, kept in the user's local
// application data folder, as on POSIX (rewrite_in_place_posix.h).
bool ReadRewriteNote(Win32FileSystem& fs, const std::string& path, RewriteNote* note);
void WriteRewriteNote(Win32FileSystem& fs, const RewriteNote& note);
void RemoveRewriteNote(Win32FileSystem& fs, const std::string& path) noexcept;

// The full name of `path`, as the note holds it.
std::string FullNameOf(const std::string& path);

} // namespace platform
