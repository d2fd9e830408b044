/*
 * Checks how platform::TextFileReader cuts bytes into lines. A table pairs file contents with the
 * lines expected from them, and a parameterized test runs each row under three read limits, so the
 * result may not depend on how the bytes arrive. ReadLines serves the table and the long-line
 * test: it writes the bytes into a fresh folder and collects a given number of lines.
 */
#include "platform/text_file.h"
#include "read_limit.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

// The line rules, the same on every system.
namespace {

// Does not look for the end of the file, so a count beyond the content shows what ReadLine gives
// there: the rows expect empty strings.
std::vector<std::string> ReadLines(const std::string& bytes, int count, size_t readLimit) {
    TempWorkDir dir;
    WriteFileBytes("f", bytes);
    ScopedReadLimit limit(readLimit);
    platform::TextFileReader reader;
    EXPECT_TRUE(reader.OpenExisting("f"));
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        lines.emplace_back(reader.ReadLine());
    }
    reader.Close();
    return lines;
}

using Lines = std::vector<std::string>;

struct LineRulesRow {
    const char* name;
    std::string bytes;
    Lines lines;
};

// Each row lists four lines, one for each read. In CRCRLF the first CR ends "a", the second CR and
// its LF together end an empty line, then come "b" and the empty string past the end.
const LineRulesRow kLineRules[] = {
    {"CRLF", "a\r\nb\r\n", {"a", "b", "", ""}},
    {"LoneCR", "a\rb\r", {"a", "b", "", ""}},
    {"LoneLFIsAByte", "a\nb\n", {"a\nb\n", "", "", ""}},
    {"LFCR", "a\n\rb", {"a\n", "b", "", ""}},
    {"CRCRLF", "a\r\r\nb", {"a", "", "b", ""}},
    {"NoFinalLineEnd", "a\r\nb", {"a", "b", "", ""}},
    {"CtrlZEndsContent",
     std::string("a\r\nb\x1A"
                 "c\r\nd\r\n"),
     {"a", "b", "", ""}},
    {"CtrlZAtStart",
     std::string("\x1A"
                 "a\r\n"),
     {"", "", "", ""}},
    {"EmptyFile", "", {"", "", "", ""}},
    {"NULIsAByte", std::string("a\0b\r\n", 5), {std::string("a\0b", 3), "", "", ""}},
};

// Each row read whole, and in reads of one byte and of two, which make every
// line end and Ctrl-Z straddle a block boundary.
class TextFileReaderLineRules : public ::testing::TestWithParam<std::tuple<LineRulesRow, size_t>> {
};

TEST_P(TextFileReaderLineRules, Hold) {
    const auto& [row, limit] = GetParam();
    EXPECT_EQ(ReadLines(row.bytes, 4, limit), row.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TextFileReaderLineRules,
    ::testing::Combine(::testing::ValuesIn(kLineRules),
                       ::testing::Values(size_t{0}, size_t{1}, size_t{2})),
    [](const ::testing::TestParamInfo<std::tuple<LineRulesRow, size_t>>& param) {
        const size_t limit = std::get<1>(param.param);
        // Gives names such as CRLF_WholeReads and CRLF_ReadsOf1; gtest needs them unique.
        return std::string(std::get<0>(param.param).name) +
               (limit == 0 ? std::string("_WholeReads") : "_ReadsOf" + std::to_string(limit));
    });

TEST(TextFileReader, LongLinesStayWhole) {
    const std::string longText(200000, 'x');
    EXPECT_EQ(ReadLines(longText + "\r\n" + longText, 3, 0),
              (std::vector<std::string>{longText, longText, ""}));
}

TEST(TextFileReader, MissingFileIsNoError) {
    TempWorkDir dir;
    platform::TextFileReader reader;
    EXPECT_FALSE(reader.OpenExisting("absent"));
}

} // namespace
