// Shared by the start-up probes: finding the moment a child's first
// top-level window is mapped on the X display.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <optional>
#include <poll.h>
#include <sys/types.h>

namespace bench {

using Clock = std::chrono::steady_clock;

// The _NET_WM_PID that Qt and Wine put on their top-level windows; 0 when
// none.
inline long WindowPid(Display* display, Window window) {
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
inline bool BelongsTo(Display* display, Window window, pid_t child) {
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
// and gives the time its event arrived, looking every `pollMs`; nothing on
// time-out.
inline std::optional<Clock::time_point> WaitForMap(Display* display, pid_t child,
                                                   Clock::time_point deadline, int pollMs) {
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
        poll(&ready, 1, pollMs);
    }
    return std::nullopt;
}

} // namespace bench
