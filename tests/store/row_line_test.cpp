/*
 * Checks the two functions that turn one row of the record file into a line and back. Tables of
 * cases go through the parser, through the formatter, or through both in turn. The parser cuts
 * three texts at the separators and then looks for the location keywords in a fixed order. The
 * last table shows what a reload makes of texts that themselves hold a separator or part of one.
 */
#include "row_names.h"
#include "store/record_file.h"

#include <gtest/gtest.h>

namespace {

using store::FormatRowLine;
using store::ParseRowLine;
using store::RowLine;

struct ParseRow {
    const char* name;
    std::string line;
    RowLine row;
};

// A text counts when a separator follows it, so svc|~|name gives svc alone and a|~b|~|c gives
// a|~b. Keywords are looked for in the order Work, Home, School, each with its own separator:
// Home|~|Work|~| gives Home alone, as the turn of Work is over by then. Members left out of an
// expected row are empty or false.
const ParseRow kParseRows[] = {
    {"EmptyRow", "|~||~||~|;", {}},
    {"DefaultFileLine", "|~||~||~||~|", {}},
    {"Texts", "svc|~|me|~|pw|~|;", {"svc", "me", "pw"}},
    {"School", "|~||~||~|School|~|;", {"", "", "", false, false, true}},
    {"Home", "|~||~||~|Home|~|;", {"", "", "", false, true, false}},
    {"HomeSchool", "|~||~||~|Home|~|School|~|;", {"", "", "", false, true, true}},
    {"Work", "|~||~||~|Work|~|;", {"", "", "", true, false, false}},
    {"WorkHome", "|~||~||~|Work|~|Home|~|;", {"", "", "", true, true, false}},
    {"WorkHomeSchool", "|~||~||~|Work|~|Home|~|School|~|;", {"", "", "", true, true, true}},
    {"WorkSchool", "|~||~||~|Work|~|School|~|;", {"", "", "", true, false, true}},
    {"HomeThenWork", "|~||~||~|Home|~|Work|~|;", {"", "", "", false, true, false}},
    {"SchoolThenMore", "|~||~||~|School|~|Work|~|Home|~|;", {"", "", "", false, false, true}},
    {"WorkSchoolHome", "|~||~||~|Work|~|School|~|Home|~|;", {"", "", "", true, false, true}},
    {"KeywordCaseMatters", "|~||~||~|work|~|HOME|~|;", {}},
    {"KeywordWithoutSeparator", "|~||~||~|Work;", {}},
    {"NoSeparatorAtAll", "svc;name;pw", {}},
    {"NoSeparatorAfterLogin", "svc|~|name", {"svc"}},
    {"SeparatorSplitAcross", "a|~b|~|c", {"a|~b"}},
    {"TextWithSemicolonAndBar", "a;|~|b||~|c|~|Home|~|;", {"a;", "b|", "c", false, true}},
    {"EmptyLine", "", {}},
};

class RowLineParse : public ::testing::TestWithParam<ParseRow> {};

TEST_P(RowLineParse, ReadsTheRow) {
    EXPECT_EQ(ParseRowLine(GetParam().line), GetParam().row);
}

INSTANTIATE_TEST_SUITE_P(Rows, RowLineParse, ::testing::ValuesIn(kParseRows), RowName<ParseRow>);

struct FormatRow {
    const char* name;
    RowLine row;
    const char* line;
};

// The keywords in fixed order.
const FormatRow kFormatRows[] = {
    {"Empty", {}, "|~||~||~|;"},
    {"EverythingSet", {"s", "n", "p", true, true, true}, "s|~|n|~|p|~|Work|~|Home|~|School|~|;"},
    {"SchoolAlone", {"", "", "", false, false, true}, "|~||~||~|School|~|;"},
    {"WorkAndSchool", {"", "", "", true, false, true}, "|~||~||~|Work|~|School|~|;"},
};

class RowLineFormat : public ::testing::TestWithParam<FormatRow> {};

TEST_P(RowLineFormat, WritesKeywordsInFixedOrder) {
    EXPECT_EQ(FormatRowLine(GetParam().row), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Rows, RowLineFormat, ::testing::ValuesIn(kFormatRows), RowName<FormatRow>);

// Each of the eight sets of location flags, named by its bits (Work 1,
// Home 2, School 4).
class RowLineLocations : public ::testing::TestWithParam<int> {};

TEST_P(RowLineLocations, RoundTrip) {
    // For example, 5 sets Work and School and gives the line svc|~|name|~|pw|~|Work|~|School|~|;.
    const int bits = GetParam();
    const RowLine row{"svc", "name", "pw", (bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
    EXPECT_EQ(ParseRowLine(FormatRowLine(row)), row);
}

INSTANTIATE_TEST_SUITE_P(Sets, RowLineLocations, ::testing::Range(0, 8));

struct ShiftRow {
    const char* name;
    RowLine saved;
    RowLine loaded;
};

// The formatter writes texts unchecked. The first case gives a|~|b|~|login|~|Home|~|Work|~|;, so b
// becomes the login name, login the password, and the password Home is read as the Home flag; Work
// comes after it and is not read. With secret in that place the keyword search stops at once and
// the three flags are lost. A service svc|~ is cut right after svc and leaves ~| at the front of
// the login name.
const ShiftRow kShiftRows[] = {
    {"ServiceHoldsSeparator",
     {"a|~|b", "login", "Home", true},
     {"a", "b", "login", false, true, false}},
    {"ServiceHoldsSeparatorAndPasswordIsNoKeyword",
     {"a|~|b", "login", "secret", true, true, true},
     {"a", "b", "login"}},
    {"ServiceEndsInBarTilde",
     {"svc|~", "login", "pw", false, true},
     {"svc", "~|login", "pw", false, true}},
    {"PasswordEndsInBarTilde", {"s", "n", "pw|~", true}, {"s", "n", "pw"}},
    {"TextsWithSemicolonAndTrailingBar", {"a;b", "c|", "d;|", true}, {"a;b", "c|", "d;|", true}},
    {"Bytes128To255",
     {"\x80\xFF", "\xE9", "\x9D", false, false, true},
     {"\x80\xFF", "\xE9", "\x9D", false, false, true}},
};

class RowLineTextsThatHoldTheSeparator : public ::testing::TestWithParam<ShiftRow> {};

TEST_P(RowLineTextsThatHoldTheSeparator, ShiftOnRereading) {
    EXPECT_EQ(ParseRowLine(FormatRowLine(GetParam().saved)), GetParam().loaded);
}

INSTANTIATE_TEST_SUITE_P(Rows, RowLineTextsThatHoldTheSeparator, ::testing::ValuesIn(kShiftRows),
                         RowName<ShiftRow>);

} // namespace
