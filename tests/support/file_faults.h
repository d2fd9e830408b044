#pragma once

#include <functional>
#include <memory>

// Faults of the text-file routines that every system has, each raised with
// that system's own code, for tests that hold on both: while it lives, the
// routines go through the system's fault seam.
class ScopedFileFaults {
public:
    ScopedFileFaults();
    ~ScopedFileFaults();
    ScopedFileFaults(const ScopedFileFaults&) = delete;
    ScopedFileFaults& operator=(const ScopedFileFaults&) = delete;

    // Caps every read at `limit` bytes.
    void LimitReads(size_t limit);
    // Runs `hook` before every read.
    void BeforeEachRead(std::function<void()> hook);
    // Fails the `nth` read with the system's code for a failed read, which
    // it returns as the I/O error's code.
    int FailRead(int nth);
    // Refuses the first open (access denied); returns the code, 5.
    int FailOpen();
    // Fails the final rename of a save, with a code that no retry and no
    // rewrite in place would help; returns the code.
    int FailReplace();
    // How many reads were made.
    int Reads() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};
