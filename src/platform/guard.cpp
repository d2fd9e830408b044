/*
 * Runs handlers so that their exceptions end in a report, and lets a request to end the process
 * unwind through them as a private exception. The reporter and the ender are optional hooks with
 * built-in defaults.
 */
#include "platform/guard.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace platform {
namespace {

// Not a std::exception, so no handler code that reports errors can take it
// for one.
struct ProcessEnded {};

ErrorReporter& Reporter() {
    static ErrorReporter reporter;
    return reporter;
}

ProcessEnder& Ender() {
    static ProcessEnder ender;
    return ender;
}

void Report(const std::string& message) {
    if (Reporter()) {
        Reporter()(message);
    } else {
        std::fprintf(stderr, "%s.\n", message.c_str());
    }
}

} // namespace

void SetErrorReporter(ErrorReporter reporter) {
    Reporter() = std::move(reporter);
}

// ProcessEnded needs its own clause, or the last one would report it. A reporter that throws
// terminates the program, because of noexcept.
void RunGuarded(const std::function<void()>& handler) noexcept {
    try {
        handler();
    } catch (const ProcessEnded&) {
    } catch (const std::exception& error) {
        Report(error.what());
    } catch (...) {
        Report("Unknown exception");
    }
}

void SetProcessEnder(ProcessEnder ender) {
    Ender() = std::move(ender);
}

void EndProcess() {
    if (Ender()) {
        Ender()();
    } else {
        // _Exit does not flush stdio buffers.
        std::fflush(nullptr);
        std::_Exit(0);
    }
    // Reached only when an installed ender returns.
    throw ProcessEnded{};
}

} // namespace platform
