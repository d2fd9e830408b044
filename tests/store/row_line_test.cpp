#include "store/record_file.h"

#include <gtest/gtest.h>

namespace {

using store::FormatRowLine;
using store::ParseRowLine;
using store::RowLine;

TEST(RowLine, Parse) {
    const struct {
        const char* name;
        std::string line;
        RowLine row;
    } cases[] = {
        {"empty row", "|~||~||~|;", {}},
        {"default file line", "|~||~||~||~|", {}},
        {"texts", "svc|~|me|~|pw|~|;", {"svc", "me", "pw"}},
        {"School", "|~||~||~|School|~|;", {"", "", "", false, false, true}},
        {"Home", "|~||~||~|Home|~|;", {"", "", "", false, true, false}},
        {"Home School", "|~||~||~|Home|~|School|~|;", {"", "", "", false, true, true}},
        {"Work", "|~||~||~|Work|~|;", {"", "", "", true, false, false}},
        {"Work Home", "|~||~||~|Work|~|Home|~|;", {"", "", "", true, true, false}},
        {"Work Home School", "|~||~||~|Work|~|Home|~|School|~|;", {"", "", "", true, true, true}},
        {"Work School", "|~||~||~|Work|~|School|~|;", {"", "", "", true, false, true}},
        {"Home then Work", "|~||~||~|Home|~|Work|~|;", {"", "", "", false, true, false}},
        {"School then more", "|~||~||~|School|~|Work|~|Home|~|;", {"", "", "", false, false, true}},
        {"Work School Home", "|~||~||~|Work|~|School|~|Home|~|;", {"", "", "", true, false, true}},
        {"keyword case matters", "|~||~||~|work|~|HOME|~|;", {}},
        {"keyword without separator", "|~||~||~|Work;", {}},
        {"no separator at all", "svc;name;pw", {}},
        {"no separator after login", "svc|~|name", {"svc"}},
        {"separator split across", "a|~b|~|c", {"a|~b"}},
        {"text with ; and |", "a;|~|b||~|c|~|Home|~|;", {"a;", "b|", "c", false, true}},
        {"empty line", "", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseRowLine(c.line), c.row) << c.name;
    }
}

TEST(RowLine, FormatWritesKeywordsInFixedOrder) {
    const struct {
        RowLine row;
        const char* line;
    } cases[] = {
        {{}, "|~||~||~|;"},
        {{"s", "n", "p", true, true, true}, "s|~|n|~|p|~|Work|~|Home|~|School|~|;"},
        {{"", "", "", false, false, true}, "|~||~||~|School|~|;"},
        {{"", "", "", true, false, true}, "|~||~||~|Work|~|School|~|;"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatRowLine(c.row), c.line);
    }
}

TEST(RowLine, AllEightLocationSetsRoundTrip) {
    for (int bits = 0; bits < 8; ++bits) {
        const RowLine row{"svc", "name", "pw", (bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
        EXPECT_EQ(ParseRowLine(FormatRowLine(row)), row) << bits;
    }
}

TEST(RowLine, TextsThatHoldTheSeparatorShiftOnRereading) {
    const struct {
        const char* name;
        RowLine saved;
        RowLine loaded;
    } cases[] = {
        {"service holds |~|",
         {"a|~|b", "login", "Home", true},
         {"a", "b", "login", false, true, false}},
        {"service holds |~| and a password that is no keyword",
         {"a|~|b", "login", "secret", true, true, true},
         {"a", "b", "login"}},
        {"service ends in |~",
         {"svc|~", "login", "pw", false, true},
         {"svc", "~|login", "pw", false, true}},
        {"password ends in |~", {"s", "n", "pw|~", true}, {"s", "n", "pw"}},
        {"texts with ; and trailing |", {"a;b", "c|", "d;|", true}, {"a;b", "c|", "d;|", true}},
        {"bytes 128 to 255",
         {"\x80\xFF", "\xE9", "\x9D", false, false, true},
         {"\x80\xFF", "\xE9", "\x9D", false, false, true}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseRowLine(FormatRowLine(c.saved)), c.loaded) << c.name;
    }
}

} // namespace
