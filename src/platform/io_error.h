#pragma once

#include <exception>

namespace platform {

// The code of a file that is not there (ERROR_FILE_NOT_FOUND).
inline constexpr int kFileNotFoundCode = 2;

// The exception every failed file step raises, with a numeric code in the
// Windows system-error numbering; forms gives the message that the code
// selects (forms/texts.h).
class IoError : public std::exception {
public:
    explicit IoError(int code) noexcept : code_(code) {}

    int Code() const noexcept { return code_; }
    const char* what() const noexcept override { return "platform::IoError"; }

private:
    int code_;
};

} // namespace platform
