#pragma once

#include <functional>
#include <string>

namespace forms {

// Receives the message of an exception that ended a handler. The shell
// installs the error box here; tests install a recorder.
using ErrorReporter = std::function<void(const std::string& message)>;
void SetErrorReporter(ErrorReporter reporter);

// Runs one event handler. An exception that leaves it ends it there and goes
// to the reporter; the caller carries on as if the handler had returned.
void RunGuarded(const std::function<void()>& handler) noexcept;

// Registers what to do after the report, should the running handler end by
// an exception; a handler that returns drops it.
void AfterFailure(std::function<void()> action);

// Ends the process with exit code 0. The shell installs how; a test
// installs an ender that returns, and then the running handler is ended
// there and the guard lets it go quietly, so nothing after this runs.
using ProcessEnder = std::function<void()>;
void SetProcessEnder(ProcessEnder ender);
[[noreturn]] void EndProcess();

} // namespace forms
