/*
 * Checks that an IoError keeps the code it was built with and that what() gives the text for it.
 */
#include "platform/io_error.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct MessageRow {
    int code;
    const char* message;
};

// Codes without wording of their own, 0 included, give "I/O error" and the number.
const MessageRow kMessages[] = {
    {2, "File not found"},
    {3, "Invalid filename"},
    {4, "Too many open files"},
    {5, "File access denied"},
    {100, "Read beyond end of file"},
    {101, "Disk full"},
    {106, "Invalid numeric input"},
    {32, "I/O error 32"},
    {112, "I/O error 112"},
    {1117, "I/O error 1117"},
    {0, "I/O error 0"},
};

class IoErrorMessage : public ::testing::TestWithParam<MessageRow> {};

TEST_P(IoErrorMessage, FollowsCode) {
    const platform::IoError error(GetParam().code);
    EXPECT_EQ(error.Code(), GetParam().code);
    EXPECT_STREQ(error.what(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Codes, IoErrorMessage, ::testing::ValuesIn(kMessages),
                         [](const ::testing::TestParamInfo<MessageRow>& param) {
                             // Test names must be unique, so a code may stand in the table only
                             // once.
                             return "Code" + std::to_string(param.param.code);
                         });

} // namespace
