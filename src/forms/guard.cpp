/*
 * Runs event handlers so that no exception leaves them. RunGuarded reports a failure first and
 * then runs what the handler registered through AfterFailure; a handler that returns, or ends
 * through EndProcess, has its list dropped. The reporter, the ender and the action list are static
 * state shared by all calls.
 */
#include "forms/guard.h"

#include "forms/texts.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

namespace forms {
namespace {

// Not a std::exception, so no handler code that reports errors can take it
// for one.
struct ProcessEnded {};

ErrorReporter& Reporter() {
    static ErrorReporter reporter;
    return reporter;
}

std::vector<std::function<void()>>& AfterFailureActions() {
    static std::vector<std::function<void()>> actions;
    return actions;
}

ProcessEnder& Ender() {
    static ProcessEnder ender;
    return ender;
}

void Report(const std::string& message) {
    if (Reporter()) {
        Reporter()(message);
    } else {
        std::fprintf(stderr, "%s\n", ErrorBoxText(message).c_str());
    }
}

} // namespace

void SetErrorReporter(ErrorReporter reporter) {
    Reporter() = std::move(reporter);
}

void RunGuarded(const std::function<void()>& handler) noexcept {
    // Each handler has its own list, also one nested in another.
    std::vector<std::function<void()>> outer;
    outer.swap(AfterFailureActions());
    bool failed = true;
    try {
        handler();
        failed = false;
    } catch (const ProcessEnded&) {
        failed = false;
    } catch (const std::exception& error) {
        Report(ErrorMessage(error));
    } catch (...) {
        Report(kUnknownError);
    }
    // Both swaps come before the actions run, so the outer handler has its own list back by then.
    // The function is noexcept: an action that throws terminates the program.
    std::vector<std::function<void()>> actions;
    actions.swap(AfterFailureActions());
    outer.swap(AfterFailureActions());
    if (failed) {
        for (const auto& action : actions) {
            action();
        }
    }
}

void AfterFailure(std::function<void()> action) {
    AfterFailureActions().push_back(std::move(action));
}

void SetProcessEnder(ProcessEnder ender) {
    Ender() = std::move(ender);
}

void EndProcess() {
    if (Ender()) {
        Ender()();
    } else {
        // _Exit flushes no streams, so buffered output would be lost without this.
        std::fflush(nullptr);
        std::_Exit(0);
    }
    // Reached only when an installed ender returns; RunGuarded catches this without a report.
    throw ProcessEnded{};
}

} // namespace forms
