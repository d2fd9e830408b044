// One body for both systems: only the seam and the codes differ.
#include "file_faults.h"

#ifdef _WIN32
#include "faulty_file_system_win32.h"
#else
#include "faulty_file_system_posix.h"

#include <cerrno>
#endif

namespace {

#ifdef _WIN32
using Faulty = FaultyWin32FileSystem;
using Scope = platform::ScopedWin32FileSystem;
using Code = DWORD;
// What the seam fails each step with, and the code the I/O error carries.
constexpr Code kReadFault = ERROR_READ_FAULT;
constexpr int kReadCode = ERROR_READ_FAULT;
constexpr Code kOpenFault = ERROR_ACCESS_DENIED;
constexpr int kOpenCode = ERROR_ACCESS_DENIED;
// A code that neither a second try nor a rewrite in place would help.
constexpr Faulty::Step kReplace = Faulty::Step::Move;
constexpr Code kReplaceFault = ERROR_WRITE_PROTECT;
constexpr int kReplaceCode = ERROR_WRITE_PROTECT;
#else
using Faulty = FaultyFileSystem;
using Scope = platform::ScopedFileSystem;
using Code = int;
constexpr Code kReadFault = EIO;
constexpr int kReadCode = 1117;
constexpr Code kOpenFault = EACCES;
constexpr int kOpenCode = 5;
constexpr Faulty::Step kReplace = Faulty::Step::Rename;
constexpr Code kReplaceFault = EBUSY;
constexpr int kReplaceCode = 32;
#endif

using Step = Faulty::Step;

} // namespace

struct ScopedFileFaults::State {
    Faulty faulty;
    Scope scope{faulty};
    std::function<void()> beforeRead;
};

ScopedFileFaults::ScopedFileFaults() : state_(std::make_unique<State>()) {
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
    state_->faulty.FailAt(Step::Read, On::File, kReadFault, nth);
    return kReadCode;
}

int ScopedFileFaults::FailOpen() {
    state_->faulty.FailAt(Step::Open, On::File, kOpenFault);
    return kOpenCode;
}

int ScopedFileFaults::FailReplace() {
    state_->faulty.FailAt(kReplace, On::File, kReplaceFault);
    return kReplaceCode;
}

int ScopedFileFaults::Reads() const {
    return state_->faulty.Calls(Step::Read);
}
