#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// The exception every failed file step raises: a numeric code in the
// Windows system-error numbering and the message text that code selects.
class IoError : public std::runtime_error {
public:
    explicit IoError(int code);

    int Code() const noexcept { return code_; }

private:
    int code_;
};

// The message text for a code, e.g. 5 -> "File access denied".
std::string IoErrorMessage(int code);

} // namespace platform
