/*
 * Does the same through the Win32 seam; `scope` must stay below `faulty`, so that it is destroyed
 * first.
 */
#include "faulty_file_system_win32.h"
#include "read_limit.h"

struct ScopedReadLimit::State {
    FaultyWin32FileSystem faulty;
    platform::ScopedWin32FileSystem scope{faulty};
};

ScopedReadLimit::ScopedReadLimit(size_t limit) : state_(std::make_unique<State>()) {
    state_->faulty.readLimit = limit;
}

ScopedReadLimit::~ScopedReadLimit() = default;
