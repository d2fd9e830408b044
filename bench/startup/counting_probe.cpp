// Starts one program in a working directory and measures its start-up twice:
// up to its first top-level window being mapped on the X display, and up to
// everything drawn, the moment after which the program and the processes
// serving it fall quiet. At both it gives the time since the exec, the CPU
// time and the number of system calls of the program with every process and
// thread it starts, plus those of the processes serving it that are already
// running (under Wine: the wineserver and the desktop process of the
// prefix, which do much of a window's work); and the program's peak
// resident memory. CPU time and system calls are counted by the kernel
// (perf events: the task clock and the raw system-call tracepoint), so
// they do not depend on how busy the machine is.
// Prints "<map ms> <drawn ms> <CPU to map ms> <CPU to drawn ms>
// <syscalls to map> <syscalls to drawn> <peak KiB> <the program's own
// syscalls to map> <its own to drawn>"; a count that the kernel does not
// give (no tracefs, no permission) is printed as -1.
// Usage: counting_probe WORKDIR PROGRAM [ARGUMENT...]
// The serving processes are those whose environment holds the probe's own
// WINEPREFIX; without one, only the program is counted.
#include "map_wait.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <linux/perf_event.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using bench::Clock;
using bench::WaitForMap;

// A quiet stretch of the program this long after the map ends the
// start-up: it waits for input. (The serving processes have background
// work of their own, so their quiet says nothing.)
constexpr auto kQuiet = std::chrono::milliseconds(150);
// Less CPU than this in a poll interval counts as quiet: a caret's blink.
constexpr std::int64_t kQuietNsPerPoll = 100'000;
constexpr auto kPoll = std::chrono::milliseconds(1);

int OpenCounter(std::uint32_t type, std::uint64_t config, pid_t pid, bool inherit) {
    perf_event_attr attr{};
    attr.size = sizeof attr;
    attr.type = type;
    attr.config = config;
    attr.inherit = inherit ? 1 : 0;
    // The program's counters start at its exec, not at the fork.
    attr.enable_on_exec = inherit ? 1 : 0;
    attr.disabled = inherit ? 1 : 0;
    attr.exclude_hv = 1;
    return static_cast<int>(syscall(SYS_perf_event_open, &attr, pid, -1, -1, PERF_FLAG_FD_CLOEXEC));
}

std::int64_t ReadCounter(int fd) {
    std::uint64_t value = 0;
    if (fd < 0 || read(fd, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) {
        return -1;
    }
    return static_cast<std::int64_t>(value);
}

std::optional<std::uint64_t> SyscallTracepoint() {
    for (const char* path : {"/sys/kernel/tracing/events/raw_syscalls/sys_enter/id",
                             "/sys/kernel/debug/tracing/events/raw_syscalls/sys_enter/id"}) {
        std::ifstream in(path);
        std::uint64_t id = 0;
        if (in >> id) {
            return id;
        }
    }
    return std::nullopt;
}

struct Counters {
    std::vector<int> clocks;
    std::vector<int> calls;

    void Open(pid_t pid, bool inherit, std::optional<std::uint64_t> tracepoint) {
        clocks.push_back(OpenCounter(PERF_TYPE_SOFTWARE, PERF_COUNT_SW_TASK_CLOCK, pid, inherit));
        calls.push_back(tracepoint ? OpenCounter(PERF_TYPE_TRACEPOINT, *tracepoint, pid, inherit)
                                   : -1);
    }

    static std::int64_t Sum(const std::vector<int>& fds) {
        std::int64_t sum = 0;
        for (int fd : fds) {
            const std::int64_t value = ReadCounter(fd);
            if (value < 0) {
                return -1;
            }
            sum += value;
        }
        return sum;
    }
};

// The threads of every running process whose environment holds
// WINEPREFIX=<ours>.
std::vector<pid_t> ServingThreads() {
    std::vector<pid_t> threads;
    const char* prefix = std::getenv("WINEPREFIX");
    if (prefix == nullptr) {
        return threads;
    }
    const std::string wanted = std::string("WINEPREFIX=") + prefix;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) {
        return threads;
    }
    while (const dirent* entry = readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0 || pid == getpid()) {
            continue;
        }
        std::ifstream environ("/proc/" + std::string(entry->d_name) + "/environ");
        std::string variable;
        bool ours = false;
        while (std::getline(environ, variable, '\0')) {
            ours = ours || variable == wanted;
        }
        if (!ours) {
            continue;
        }
        const std::string tasks = "/proc/" + std::string(entry->d_name) + "/task";
        if (DIR* taskDir = opendir(tasks.c_str())) {
            while (const dirent* task = readdir(taskDir)) {
                if (const int tid = std::atoi(task->d_name); tid > 0) {
                    threads.push_back(static_cast<pid_t>(tid));
                }
            }
            closedir(taskDir);
        }
    }
    closedir(proc);
    return threads;
}

double Ms(std::int64_t ns) {
    return ns < 0 ? -1.0 : static_cast<double>(ns) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: counting_probe WORKDIR PROGRAM [ARGUMENT...]\n", stderr);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("counting_probe: no X display\n", stderr);
        return 2;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    const std::optional<std::uint64_t> tracepoint = SyscallTracepoint();

    Counters serving;
    for (pid_t thread : ServingThreads()) {
        serving.Open(thread, false, tracepoint);
    }
    // The child waits for its counters before it runs the program.
    int go[2];
    if (pipe(go) != 0) {
        return 2;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(go[1]);
        char byte = 0;
        if (read(go[0], &byte, 1) != 1 || chdir(argv[1]) != 0) {
            _exit(127);
        }
        close(go[0]);
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    close(go[0]);
    Counters program;
    program.Open(child, true, tracepoint);
    const std::int64_t servingClock0 = Counters::Sum(serving.clocks);
    const std::int64_t servingCalls0 = Counters::Sum(serving.calls);
    const Clock::time_point start = Clock::now();
    if (write(go[1], "x", 1) != 1) {
        return 2;
    }
    close(go[1]);

    auto clock = [&] {
        const std::int64_t a = Counters::Sum(program.clocks);
        const std::int64_t b = Counters::Sum(serving.clocks);
        return a < 0 || b < 0 ? -1 : a + b - servingClock0;
    };
    auto calls = [&] {
        const std::int64_t a = Counters::Sum(program.calls);
        const std::int64_t b = Counters::Sum(serving.calls);
        return a < 0 || b < 0 ? -1 : a + b - servingCalls0;
    };

    const std::optional<Clock::time_point> mapped =
        WaitForMap(display, child, start + std::chrono::seconds(20), 5);
    const std::int64_t mapClock = clock();
    const std::int64_t mapCalls = calls();
    const std::int64_t mapOwnCalls = Counters::Sum(program.calls);

    // Everything drawn: the last poll in which the program ran, before a
    // quiet stretch.
    Clock::time_point drawn = mapped.value_or(start);
    std::int64_t drawnClock = mapClock;
    std::int64_t drawnCalls = mapCalls;
    std::int64_t drawnOwnCalls = mapOwnCalls;
    if (mapped) {
        std::int64_t last = Counters::Sum(program.clocks);
        const Clock::time_point deadline = *mapped + std::chrono::seconds(10);
        for (Clock::time_point now = Clock::now(); now - drawn < kQuiet && now < deadline;
             now = Clock::now()) {
            std::this_thread::sleep_for(kPoll);
            // The X events keep coming; the probe reads them so that the
            // server never waits on it.
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
            }
            const std::int64_t ran = Counters::Sum(program.clocks);
            if (ran - last > kQuietNsPerPoll) {
                drawn = Clock::now();
                drawnClock = clock();
                drawnCalls = calls();
                drawnOwnCalls = Counters::Sum(program.calls);
            }
            last = ran;
        }
    }

    kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    XCloseDisplay(display);
    if (!mapped) {
        std::fputs("counting_probe: no window was mapped\n", stderr);
        return 1;
    }
    auto since = [start](Clock::time_point t) {
        return std::chrono::duration<double, std::milli>(t - start).count();
    };
    std::printf("%.2f %.2f %.2f %.2f %lld %lld %ld %lld %lld\n", since(*mapped), since(drawn),
                Ms(mapClock), Ms(drawnClock), static_cast<long long>(mapCalls),
                static_cast<long long>(drawnCalls), usage.ru_maxrss,
                static_cast<long long>(mapOwnCalls), static_cast<long long>(drawnOwnCalls));
    return 0;
}
