/*
 * Runs the body directly unless the process is root; as root it forks, drops to the plain user in
 * the child and brings the result back through a pipe.
 */
#include "plain_user_posix.h"

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

int AsPlainUser(const std::function<int()>& body) {
    if (geteuid() != 0) {
        return body();
    }
    int ends[2];
    // A state folder of that user's own, for the note of a rewrite in place.
    char state[] = "/tmp/quillet-plain-state.XXXXXX";
    if (chown(".", kPlainUser, kPlainUser) != 0 || mkdtemp(state) == nullptr ||
        chown(state, kPlainUser, kPlainUser) != 0 || pipe(ends) != 0) {
        return -1;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        int result = -1;
        setenv("XDG_STATE_HOME", state, 1);
        // The group goes first: once setuid has dropped root, the process may no longer change it.
        if (setgid(kPlainUser) == 0 && setuid(kPlainUser) == 0) {
            result = body();
        }
        (void)!write(ends[1], &result, sizeof result);
        _exit(0);
    }
    // With this end left open, the read below would wait forever on a child that died before
    // writing.
    close(ends[1]);
    int result = -1;
    if (read(ends[0], &result, sizeof result) != static_cast<ssize_t>(sizeof result)) {
        result = -1;
    }
    close(ends[0]);
    waitpid(child, nullptr, 0);
    std::filesystem::remove_all(state);
    return result;
}
