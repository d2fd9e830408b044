#pragma once

#include "platform/file_system_posix.h"

#include <string>
#include <string_view>
#include <sys/stat.h>

// What the POSIX file layer checks before it reads or replaces a file, and
// what it clears away: the rules on links, targets and leftovers, apart from
// the steps of reading and writing.
namespace platform {

inline constexpr std::string_view kSeparators = "/";

// The directory of `path` as open() takes it: "." for a bare name.
std::string DirectoryOf(const std::string& path);

// Follows a chain of symlinks to the file that a load reads and a save
// replaces; a dangling link gives the name it points at. A link in a sticky
// directory that others or its group may write is followed only as
// protected_symlinks allows.
std::string ResolveLinks(FileSystem& fs, std::string path);

// Refuses (5) a regular file that another user planted in a sticky
// directory that others or its group may write, as protected_regular=2
// does: one owned by neither us nor the directory's owner. `info` is the
// file's status.
void CheckFileMayBeUsed(FileSystem& fs, const std::string& path, const struct stat& info);

// Refuses a target that the save must not replace; reports whether it
// exists, with its status in `info`.
bool CheckReplaceable(FileSystem& fs, const std::string& path, struct stat* info);

// Removes what saves that were killed left behind beside `target`: ours by
// name and owner, whose writer is gone or which are stale.
void RemoveStaleTemporaries(FileSystem& fs, const std::string& target);

} // namespace platform
