// Starts one program in a working directory and measures the time from the
// exec to its first top-level window being mapped on the X display, and the
// program's peak resident memory. Prints "<milliseconds> <peak KiB>".
// Usage: startup_probe WORKDIR PROGRAM [ARGUMENT...]
// (PROGRAM is looked up in PATH: "wine quillet.exe" measures a Windows
// program, whose windows Wine marks with its own Unix pid.)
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

using Clock = std::chrono::steady_clock;

// The _NET_WM_PID that Qt and Wine put on their top-level windows; 0 when
// none.
long WindowPid(Display* display, Window window) {
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr) {
        if (format == 32 && count == 1) {
            pid = *reinterpret_cast<long*>(data);
        }
        XFree(data);
    }
    return pid;
}

// Whether `window` is the child's own window or, under a window manager, the
// frame holding it.
bool BelongsTo(Display* display, Window window, pid_t child) {
    if (WindowPid(display, window) == child) {
        return true;
    }
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    bool found = false;
    if (XQueryTree(display, window, &root, &parent, &children, &count) != 0) {
        for (unsigned int i = 0; i < count && !found; ++i) {
            found = WindowPid(display, children[i]) == child;
        }
        if (children != nullptr) {
            XFree(children);
        }
    }
    return found;
}

// Waits for the child's first top-level window (or its frame) to be mapped
// and gives the time its event arrived; nothing on time-out.
std::optional<Clock::time_point> WaitForMap(Display* display, pid_t child,
                                            Clock::time_point deadline) {
    const int fd = ConnectionNumber(display);
    while (Clock::now() < deadline) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            const Clock::time_point arrived = Clock::now();
            if (event.type == MapNotify && !event.xmap.override_redirect &&
                BelongsTo(display, event.xmap.window, child)) {
                return arrived;
            }
        }
        pollfd ready{fd, POLLIN, 0};
        poll(&ready, 1, 50);
    }
    return std::nullopt;
}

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
        WaitForMap(display, child, start + std::chrono::seconds(20));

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
