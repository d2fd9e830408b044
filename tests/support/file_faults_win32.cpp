/*
 * Sets faults on the Win32 seam and returns the very system code it injects, so tests can compare
 * the two directly.
 */
#include "faulty_file_system_win32.h"
#include "file_faults.h"

using Step = FaultyWin32FileSystem::Step;

struct ScopedFileFaults::State {
    FaultyWin32FileSystem faulty;
    // Must follow faulty: members are destroyed in reverse, so the scope ends while the seam still
    // exists.
    platform::ScopedWin32FileSystem scope{faulty};
    std::function<void()> beforeRead;
};

ScopedFileFaults::ScopedFileFaults() : state_(std::make_unique<State>()) {
    state_->faulty.beforeCall = [state = state_.get()](Step step) {
        // The hook is looked up at each read, so it may be set or replaced after construction.
        if (step == Step::Read && state->beforeRead) {
            state->beforeRead();
        }
    };
}

ScopedFileFaults::~ScopedFileFaults() = default;

void ScopedFileFaults::LimitReads(size_t limit) {
    state_->faulty.readLimit = limit;
}

void ScopedFileFaults::BeforeEachRead(std::function<void()> hook) {
    state_->beforeRead = std::move(hook);
}

int ScopedFileFaults::FailRead(int nth) {
    state_->faulty.FailAt(Step::Read, On::File, ERROR_READ_FAULT, nth);
    return ERROR_READ_FAULT;
}

int ScopedFileFaults::FailOpen() {
    state_->faulty.FailAt(Step::Open, On::File, ERROR_ACCESS_DENIED);
    return ERROR_ACCESS_DENIED;
}

int ScopedFileFaults::FailReplace() {
    // A code that neither a second try nor a rewrite in place would help.
    state_->faulty.FailAt(Step::Move, On::File, ERROR_WRITE_PROTECT);
    return ERROR_WRITE_PROTECT;
}

// Counts reads of every role, failed ones included, while FailRead numbers only those on On::File.
int ScopedFileFaults::Reads() const {
    return state_->faulty.Calls(Step::Read);
}
