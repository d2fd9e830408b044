#include "platform/io_error_posix.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {

TEST(IoError, ErrnoMapsOntoCodes) {
    const struct {
        int err;
        int code;
    } cases[] = {
        {ENOENT, 3}, {ENOTDIR, 3},      {ENAMETOOLONG, 3}, {EMFILE, 4},   {ENFILE, 4},
        {EACCES, 5}, {EPERM, 5},        {EROFS, 5},        {EISDIR, 5},   {ETXTBSY, 5},
        {EBUSY, 32}, {EWOULDBLOCK, 32}, {ENOSPC, 112},     {EDQUOT, 112}, {EFBIG, 223},
        {EIO, 1117}, {ELOOP, 1117},     {EEXIST, 1117},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::IoCodeForErrno(c.err), c.code) << "errno " << c.err;
    }
}

} // namespace
