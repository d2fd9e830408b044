#pragma once

// The I/O error code an action raises, 0 when it raises none: the fault
// tables compare codes, not messages.
#include "platform/io_error.h"

#include <functional>

inline int CodeOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const platform::IoError& e) {
        return e.Code();
    }
    return 0;
}
