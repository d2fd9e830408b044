/*
 * Sets faults on the POSIX seam and returns the code a test should expect, which is not the
 * injected errno: a read fails with EIO and 1117 is returned.
 */
#include "faulty_file_system_posix.h"
#include "file_faults.h"

#include <cerrno>

using Step = FaultyFileSystem::Step;

struct ScopedFileFaults::State {
    FaultyFileSystem faulty;
    // Declared after faulty, so it is destroyed first and the seam outlives its scope.
    platform::ScopedFileSystem scope{faulty};
    std::function<void()> beforeRead;
};

ScopedFileFaults::ScopedFileFaults() : state_(std::make_unique<State>()) {
    // The raw pointer stays valid because State owns the seam that holds this lambda.
    state_->faulty.beforeCall = [state = state_.get()](Step step) {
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
    state_->faulty.FailAt(Step::Read, On::File, EIO, nth);
    return 1117;
}

int ScopedFileFaults::FailOpen() {
    state_->faulty.FailAt(Step::Open, On::File, EACCES);
    return 5;
}

int ScopedFileFaults::FailReplace() {
    state_->faulty.FailAt(Step::Rename, On::File, EBUSY);
    return 32;
}

int ScopedFileFaults::Reads() const {
    return state_->faulty.Calls(Step::Read);
}
