#pragma once

#include <functional>
#include <sys/types.h>

// A user without any rights of its own here, for cases that root would pass
// through (root passes every permission check).
inline constexpr uid_t kPlainUser = 65534;

// Runs `body` as kPlainUser in the working directory, which that user is
// given first: in a child process when this is root, in this one otherwise.
// Returns what `body` returns, or -1 where the child could not run it.
int AsPlainUser(const std::function<int()>& body);
