// The file layer off the happy path, alike on every system: the size bound
// and a file that grows while it is read, and keeping an old file.
#include "file_faults.h"
#include "platform/io_error.h"
#include "platform/text_file.h"
#include "row_names.h"
#include "temp_dir.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

int LoadCode(const std::string& path) {
    try {
        platform::TextFileReader reader;
        reader.OpenExisting(path);
        reader.ReadLine();
    } catch (const platform::IoError& e) {
        return e.Code();
    }
    return 0;
}

TEST(SizeBound, AFileAtTheLimitLoadsAndOneByteMoreIsRefusedBeforeAnyRead) {
    TempWorkDir dir;
    const std::string atLimit = std::string(platform::kTextFileSizeLimit - 3, 'x') + "\r\ny";
    WriteFileBytes("f", atLimit);
    {
        platform::TextFileReader reader;
        ASSERT_TRUE(reader.OpenExisting("f"));
        EXPECT_EQ(reader.ReadLine().size(), platform::kTextFileSizeLimit - 3);
        EXPECT_EQ(reader.ReadLine(), "y");
        reader.Close();
    }
    // Sparse where the file system can: one byte more costs nothing on disk.
    fs::resize_file("f", platform::kTextFileSizeLimit + 1);
    ScopedFileFaults counting;
    EXPECT_EQ(LoadCode("f"), platform::kFileTooLargeCode);
    EXPECT_EQ(counting.Reads(), 0);
}

struct GrowthRow {
    const char* name;
    size_t growth; // bytes appended before every read
    int code;
};

const GrowthRow kGrowths[] = {
    {"GrowsALittle", 1000, 0},
    {"GrowsWithoutEnd", 1 << 20, platform::kFileTooLargeCode},
};

class SizeBoundGrowing : public ::testing::TestWithParam<GrowthRow> {};

TEST_P(SizeBoundGrowing, AFileThatGrowsWhileReadIsCutOffAtTheLimit) {
    const GrowthRow& c = GetParam();
    TempWorkDir dir;
    WriteFileBytes("f", "start");
    ScopedFileFaults faults;
    const std::string more(c.growth, 'g');
    int appended = 0;
    faults.BeforeEachRead([&] {
        if (appended < 4096) {
            ++appended;
            std::ofstream("f", std::ios::binary | std::ios::app) << more;
            if (c.growth < 4096) {
                appended = 4096;
            }
        }
    });
    EXPECT_EQ(LoadCode("f"), c.code);
    // Reads stop once the bound is passed: 16 of 1 MiB, not 4096.
    EXPECT_LE(faults.Reads(), 40);
}

INSTANTIATE_TEST_SUITE_P(Rows, SizeBoundGrowing, ::testing::ValuesIn(kGrowths), RowName<GrowthRow>);

TEST(KeepOldFile, KeepsItUnderAFreshNameNeverReplacingAnEarlierOne) {
    TempWorkDir dir;
    EXPECT_EQ(platform::KeepOldFile("f", ".kept"), "");
    WriteFileBytes("f", "first");
    EXPECT_EQ(platform::KeepOldFile("f", ".kept"), "f.kept");
    platform::ReplaceTextFile("f", "second");
    EXPECT_EQ(platform::KeepOldFile("f", ".kept"), "f.kept.1");
    WriteFileBytes("f.kept.2", "planted");
    EXPECT_EQ(platform::KeepOldFile("f", ".kept"), "f.kept.3");
    EXPECT_EQ(ReadFileBytes("f.kept"), "first");
    EXPECT_EQ(ReadFileBytes("f.kept.1"), "second");
    EXPECT_EQ(ReadFileBytes("f.kept.2"), "planted");
    EXPECT_EQ(ReadFileBytes("f.kept.3"), "second");
    // A save parts the kept names from the file.
    platform::ReplaceTextFile("f", "third");
    EXPECT_EQ(ReadFileBytes("f.kept.3"), "second");
    EXPECT_EQ(dir.Listing(), "f f.kept f.kept.1 f.kept.2 f.kept.3");
}

} // namespace
