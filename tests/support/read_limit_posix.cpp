/*
 * Routes file calls through a FaultyFileSystem with a read cap; `scope` refers to `faulty`, so it
 * must be declared second.
 */
#include "faulty_file_system_posix.h"
#include "read_limit.h"

struct ScopedReadLimit::State {
    FaultyFileSystem faulty;
    platform::ScopedFileSystem scope{faulty};
};

ScopedReadLimit::ScopedReadLimit(size_t limit) : state_(std::make_unique<State>()) {
    state_->faulty.readLimit = limit;
}

ScopedReadLimit::~ScopedReadLimit() = default;
