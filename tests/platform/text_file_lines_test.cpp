#include "platform/text_file.h"
#include "read_limit.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// The line rules, the same on every system.
namespace {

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

TEST(TextFileReader, LineRules) {
    using Lines = std::vector<std::string>;
    const struct {
        const char* name;
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"CR LF", "a\r\nb\r\n", {"a", "b", "", ""}},
        {"lone CR", "a\rb\r", {"a", "b", "", ""}},
        {"lone LF is a byte", "a\nb\n", {"a\nb\n", "", "", ""}},
        {"LF CR", "a\n\rb", {"a\n", "b", "", ""}},
        {"CR CR LF", "a\r\r\nb", {"a", "", "b", ""}},
        {"no final line end", "a\r\nb", {"a", "b", "", ""}},
        {"Ctrl-Z ends content",
         std::string("a\r\nb\x1A"
                     "c\r\nd\r\n"),
         {"a", "b", "", ""}},
        {"Ctrl-Z at start",
         std::string("\x1A"
                     "a\r\n"),
         {"", "", "", ""}},
        {"empty file", "", {"", "", "", ""}},
        {"NUL is a byte", std::string("a\0b\r\n", 5), {std::string("a\0b", 3), "", "", ""}},
    };
    // Reads of one byte and of two make every line end and Ctrl-Z straddle
    // a block boundary.
    for (const size_t limit : {size_t{0}, size_t{1}, size_t{2}}) {
        for (const auto& c : cases) {
            EXPECT_EQ(ReadLines(c.bytes, 4, limit), c.lines) << c.name << ", reads of " << limit;
        }
    }
}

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
