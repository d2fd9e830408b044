/*
 * Checks how errno values are turned into the program's own error codes: each row of a table is
 * one test, which passes its errno to IoCodeForErrno and compares the result.
 */
#include "platform/io_error_posix.h"
#include "row_names.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {

struct ErrnoRow {
    const char* name;
    int err;
    int code;
};

// Several errnos may share a code: ENOENT and ENOTDIR both give 3, while ELOOP and EEXIST give
// 1117 like EIO.
const ErrnoRow kErrnos[] = {
    {"ENOENT", ENOENT, 3},   {"ENOTDIR", ENOTDIR, 3}, {"ENAMETOOLONG", ENAMETOOLONG, 3},
    {"EMFILE", EMFILE, 4},   {"ENFILE", ENFILE, 4},   {"EACCES", EACCES, 5},
    {"EPERM", EPERM, 5},     {"EROFS", EROFS, 5},     {"EISDIR", EISDIR, 5},
    {"ETXTBSY", ETXTBSY, 5}, {"EBUSY", EBUSY, 32},    {"EWOULDBLOCK", EWOULDBLOCK, 32},
    {"ENOSPC", ENOSPC, 112}, {"EDQUOT", EDQUOT, 112}, {"EFBIG", EFBIG, 223},
    {"EIO", EIO, 1117},      {"ELOOP", ELOOP, 1117},  {"EEXIST", EEXIST, 1117},
};

class IoErrorErrno : public ::testing::TestWithParam<ErrnoRow> {};

TEST_P(IoErrorErrno, MapsOntoCode) {
    EXPECT_EQ(platform::IoCodeForErrno(GetParam().err), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Errnos, IoErrorErrno, ::testing::ValuesIn(kErrnos), RowName<ErrnoRow>);

} // namespace
