/*
 * Keeps the temporary file's name in a fixed buffer with an atomic flag, so a signal handler can
 * remove the file without allocating or locking.
 */
#include "platform/pending_temporary_posix.h"

#include "platform/text_file.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

namespace platform {
namespace {

char pendingTemporary[PATH_MAX];
std::atomic<bool> hasPendingTemporary{false};
static_assert(std::atomic<bool>::is_always_lock_free);

} // namespace

void SetPendingTemporary(const std::string& name) {
    // Lowered first, so a handler interrupting the copy ignores the half-written name. A name that
    // does not fit stays unrecorded.
    hasPendingTemporary.store(false);
    if (name.size() < sizeof pendingTemporary) {
        std::memcpy(pendingTemporary, name.c_str(), name.size() + 1);
        hasPendingTemporary.store(true);
    }
}

void ClearPendingTemporary() {
    hasPendingTemporary.store(false);
}

EndingSignalsHeld::EndingSignalsHeld() {
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        sigaddset(&ending, signal);
    }
    // Affects the calling thread only.
    pthread_sigmask(SIG_BLOCK, &ending, &previous_);
}

EndingSignalsHeld::~EndingSignalsHeld() {
    // Signals that were already blocked before stay blocked.
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

void RemoveSaveTemporary() noexcept {
    if (hasPendingTemporary.load()) {
        ::unlink(pendingTemporary);
    }
}

} // namespace platform
