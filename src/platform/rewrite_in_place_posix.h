#pragma once

#include "platform/file_system_posix.h"
#include "platform/rewrite_note.h"

#include <string>
#include <string_view>

namespace platform {

// Writes all of `content` at the file offset (EINTR and short writes taken
// care of); a write that makes no progress is a full disk.
void WriteAll(FileSystem& fs, int fd, std::string_view content);

// Where the folder refuses what the safe replace needs but the file itself
// may be written: rewrites `target` in place, never leaving less than one
// whole file where the system lets the program know (text_file_posix.cpp
// says when). `refused` is the folder's errno, raised where the file cannot
// be written either.
void RewriteInPlace(FileSystem& fs, const std::string& target, const std::string& content,
                    int refused);

// The note of an unfinished rewrite of `target`, kept in the user's state
// folder. Read: false when there is none; a note that is there but cannot
// be trusted raises the code of a torn file, as the file may be torn.
// Write: raises the I/O error when the note cannot be made and flushed.
// Remove: best effort, as a note left over matches the whole file.
bool ReadRewriteNote(FileSystem& fs, const std::string& target, RewriteNote* note);
void WriteRewriteNote(FileSystem& fs, const RewriteNote& note);
void RemoveRewriteNote(FileSystem& fs, const std::string& target) noexcept;

// The absolute name of `target`, as the note holds it.
std::string FullNameOf(const std::string& target);

} // namespace platform
