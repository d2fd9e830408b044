// Starts one program in a working directory and measures the time from the
// exec to its first top-level window being mapped on the X display, and the
// program's peak resident memory. Prints "<milliseconds> <peak KiB>".
// Usage: startup_probe WORKDIR PROGRAM [ARGUMENT...]
// (PROGRAM is looked up in PATH: "wine quillet.exe" measures a Windows
// program, whose windows Wine marks with its own Unix pid.)
#include "map_wait.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using bench::Clock;
using bench::WaitForMap;

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: startup_probe WORKDIR PROGRAM [ARGUMENT...]\n", stderr);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("startup_probe: no X display\n", stderr);
        return 2;
    }
    // A top-level window's map, or under a window manager its frame's, is
    // reported to the root's substructure.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(argv[1]) != 0) {
            _exit(127);
        }
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    const std::optional<Clock::time_point> mapped =
        WaitForMap(display, child, start + std::chrono::seconds(20), 50);

    // Let the first paint happen, so that its memory is counted too.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    XCloseDisplay(display);
    if (!mapped) {
        std::fputs("startup_probe: no window was mapped\n", stderr);
        return 1;
    }
    const double ms = std::chrono::duration<double, std::milli>(*mapped - start).count();
    std::printf("%.2f %ld\n", ms, usage.ru_maxrss);
    return 0;
}
