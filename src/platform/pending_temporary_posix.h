#pragma once

#include <csignal>
#include <string>

// The temporary file of the save in progress, as the handlers of the signals
// that end the program (SIGTERM, SIGHUP, SIGINT) must know it to remove it:
// RemoveSaveTemporary() in text_file.h.
namespace platform {

// Records `name` as the temporary file to remove, or forgets it.
void SetPendingTemporary(const std::string& name);
void ClearPendingTemporary();

// Holds back the signals that end the program while it lives. A temporary
// name made meanwhile is recorded before one of them is handled, so that the
// handler removes it whatever the instant it came.
class EndingSignalsHeld {
public:
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t previous_{};
};

} // namespace platform
