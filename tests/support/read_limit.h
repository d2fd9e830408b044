#pragma once

#include <cstddef>
#include <memory>

// Caps every read of the text-file routines at `limit` bytes while it
// lives (0 caps nothing), so that line ends and Ctrl-Z straddle reads. Each
// system's file seam does the capping.
class ScopedReadLimit {
public:
    explicit ScopedReadLimit(size_t limit);
    ~ScopedReadLimit();
    ScopedReadLimit(const ScopedReadLimit&) = delete;
    ScopedReadLimit& operator=(const ScopedReadLimit&) = delete;

private:
    struct State;
    std::unique_ptr<State> state_;
};
