#pragma once

#include <string>

// Whether only the file's owner may read and write it: mode 0600 on POSIX,
// a DACL that grants the current user alone on Windows.
bool IsOwnerOnly(const std::string& path);
