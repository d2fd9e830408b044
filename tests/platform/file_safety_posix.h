#pragma once

// What the POSIX file layer's tests off the happy path share: the users that
// own planted files, the code an action raises, and a child process for
// steps that end the process or change its limits.
#include "io_code.h"
#include "platform/io_error.h"
#include "platform/text_file.h"

#include <functional>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace file_safety {

inline constexpr uid_t kOtherUser = 65534;
inline constexpr uid_t kThirdUser = 65533;

inline int LoadCode(const std::string& path) {
    return CodeOf([&] {
        platform::TextFileReader reader;
        reader.OpenExisting(path);
        reader.ReadLine();
    });
}

// Runs `body` in a child process and gives its wait status: for steps that
// end the process or change its limits.
inline int InChild(const std::function<void()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

} // namespace file_safety
