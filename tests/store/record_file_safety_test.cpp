// The record file off the happy path, alike on every system: a failed load
// is never followed by the loss of what the file held, a save writes only
// what a load takes, and load, save, load is a fixed point.
#include "file_faults.h"
#include "platform/io_error.h"
#include "platform/text_file.h"
#include "record_file_safety_fixture.h"
#include "row_names.h"
#include "store/record_file.h"
#include "temp_dir.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace {

namespace fs = std::filesystem;

struct FailedLoadRow {
    const char* name;
    // Sets the fault up; gives the code the load must raise.
    std::function<int(ScopedFileFaults&)> fault;
};

const FailedLoadRow kFailedLoads[] = {
    {"ReadErrorAfterTheFirstRow",
     [](ScopedFileFaults& f) {
         f.LimitReads(40);
         return f.FailRead(2);
     }},
    {"FilePastTheSizeBound",
     [](ScopedFileFaults&) {
         // Whole rows first, then more than a load takes.
         fs::resize_file("Password.Txt", platform::kTextFileSizeLimit + 1);
         return platform::kFileTooLargeCode;
     }},
    {"OpenRefused",
     [](ScopedFileFaults& f) {
         return f.FailOpen();
     }},
};

class FailedLoadBy : public ::testing::TestWithParam<FailedLoadRow> {};

TEST_P(FailedLoadBy, TheFirstSaveAfterItKeepsTheOldFileBesideTheNewOne) {
    TempWorkDir dir;
    WriteFileBytes("Password.Txt", kHeld);
    // An earlier kept file is never replaced.
    WriteFileBytes("Password.Txt.unread", "earlier");
    MaskingTable table;
    std::string old;
    {
        ScopedFileFaults faults;
        const int code = GetParam().fault(faults);
        old = ReadFileBytes("Password.Txt");
        EXPECT_EQ(LoadCode(table), code);
    }
    EXPECT_TRUE(table.OldFileUnread());
    table.SetService(3, "typed after the error");
    store::SaveRecordFile(table);
    EXPECT_EQ(ReadFileBytes("Password.Txt.unread.1"), old);
    EXPECT_EQ(ReadFileBytes("Password.Txt.unread"), "earlier");
    EXPECT_NE(ReadFileBytes("Password.Txt").find("typed after the error"), std::string::npos);
    // Only the first save keeps a copy.
    store::SaveRecordFile(table);
    EXPECT_EQ(dir.Listing(), "Password.Txt Password.Txt.unread Password.Txt.unread.1");
    EXPECT_FALSE(table.OldFileUnread());
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedLoadBy, ::testing::ValuesIn(kFailedLoads),
                         RowName<FailedLoadRow>);

TEST(FailedLoad, ALoadThatCameThroughKeepsNothing) {
    TempWorkDir dir;
    WriteFileBytes("Password.Txt", kHeld);
    MaskingTable table;
    store::LoadRecordFile(table);
    store::SaveRecordFile(table);
    EXPECT_EQ(dir.Listing(), "Password.Txt");
    EXPECT_EQ(ReadFileBytes("Password.Txt"), kHeld);
}

// What a failed load leaves to the next save is the table's own: another
// table in the same process neither sees it nor clears it.
TEST(FailedLoad, TheUnreadMarkBelongsToTheTableThatFailedToLoad) {
    TempWorkDir dir;
    WriteFileBytes("Password.Txt", kHeld);
    MaskingTable failed;
    {
        ScopedFileFaults faults;
        const int code = faults.FailRead(1);
        EXPECT_EQ(LoadCode(failed), code);
    }
    MaskingTable loaded;
    store::LoadRecordFile(loaded);
    EXPECT_TRUE(failed.OldFileUnread());
    EXPECT_FALSE(loaded.OldFileUnread());
    store::SaveRecordFile(loaded);
    EXPECT_EQ(dir.Listing(), "Password.Txt");
    store::SaveRecordFile(failed);
    EXPECT_EQ(ReadFileBytes("Password.Txt.unread"), kHeld);
    EXPECT_FALSE(failed.OldFileUnread());
}

TEST(FailedLoad, AFailedSaveAfterItStillLeavesTheOldFileKept) {
    TempWorkDir dir;
    WriteFileBytes("Password.Txt", kHeld);
    MaskingTable table;
    {
        ScopedFileFaults faults;
        const int code = faults.FailRead(1);
        EXPECT_EQ(LoadCode(table), code);
    }
    {
        ScopedFileFaults faults;
        faults.FailReplace();
        EXPECT_THROW(store::SaveRecordFile(table), platform::IoError);
    }
    EXPECT_EQ(ReadFileBytes("Password.Txt"), kHeld);
    store::SaveRecordFile(table);
    EXPECT_EQ(ReadFileBytes("Password.Txt.unread"), kHeld);
    EXPECT_EQ(dir.Listing(), "Password.Txt Password.Txt.unread");
}

TEST(SaveBound, ContentALoadWouldRefuseIsNotWritten) {
    TempWorkDir dir;
    WriteFileBytes("Password.Txt", kHeld);
    MaskingTable table;
    store::LoadRecordFile(table);
    table.SetMaskFlag(false);
    table.SetLoginName(2, std::string(platform::kTextFileSizeLimit, 'l'));
    try {
        store::SaveRecordFile(table);
        ADD_FAILURE() << "no error";
    } catch (const platform::IoError& e) {
        EXPECT_EQ(e.Code(), 223);
    }
    EXPECT_EQ(ReadFileBytes("Password.Txt"), kHeld);
    EXPECT_EQ(dir.Listing(), "Password.Txt");
}

// Every file that loads saves back, and what a save writes loads: the save
// may add line ends and separators to what it read, and the bounds leave
// room for them.
// `total` bytes: a flag line, five empty rows and a sixth filled up.
std::string Filled(const std::string& flag, size_t total, const std::string& end) {
    std::string bytes = flag + "\r\n";
    for (int row = 1; row <= 5; ++row) {
        bytes += kEmptyRow + "\r\n";
    }
    const std::string tail = "|~||~||~|;" + end;
    bytes += std::string(total - bytes.size() - tail.size(), 's') + tail;
    return bytes;
}

constexpr size_t kLimit = platform::kTextFileSizeLimit;

struct BoundRow {
    const char* name;
    // Made when the row runs: each is 16 MiB.
    std::function<std::string()> bytes;
    // What the save writes; "" where the load refuses the file.
    std::function<std::string()> saved;
};

const BoundRow kBoundRows[] = {
    {"SixteenMiBLastLineWithoutItsLineEnd", [] { return Filled("FALSE", 16 << 20, ""); },
     [] {
         return Filled("FALSE", (16 << 20) + 2, "\r\n");
     }},
    {"AtTheBoundAsASaveWritesIt", [] { return Filled("TRUE", kLimit, "\r\n"); },
     [] {
         return Filled("TRUE", kLimit, "\r\n");
     }},
    // Within the read bound, yet its saved form would not be: it has
    // neither flag line nor separators to spare.
    {"AtTheBoundSavedLarger", [] { return "\r" + std::string(kLimit - 4, 's') + "|~|"; },
     [] {
         return std::string();
     }},
};

class SaveBoundAt : public ::testing::TestWithParam<BoundRow> {};

TEST_P(SaveBoundAt, AFileThatLoadsSavesBack) {
    TempWorkDir dir;
    WriteFileBytes("Password.Txt", GetParam().bytes());
    const std::string saved = GetParam().saved();
    MaskingTable table;
    if (saved.empty()) {
        EXPECT_EQ(LoadCode(table), platform::kFileTooLargeCode);
        EXPECT_EQ(table.Service(1), "");
        return;
    }
    ASSERT_EQ(LoadCode(table), 0);
    store::SaveRecordFile(table);
    EXPECT_TRUE(ReadFileBytes("Password.Txt") == saved);
    MaskingTable again;
    EXPECT_EQ(LoadCode(again), 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, SaveBoundAt, ::testing::ValuesIn(kBoundRows), RowName<BoundRow>);

// Load, save, load is a fixed point: the second save writes what the first
// did, for files made of the pieces the reader and parser care about.
TEST(RoundTrip, LoadSaveLoadIsAFixedPoint) {
    const std::string pieces[] = {"|~|", "Work", "Home", "School", "TRUE", "FALSE", ";",    "\r",
                                  "\n",  "\r\n", "|",    "~",      "a",    "\xe9",  "\x1a", "Z"};
    std::mt19937 generator(20261222);
    std::uniform_int_distribution<size_t> piece(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> length(0, 60);
    TempWorkDir dir;
    for (int round = 0; round < 300; ++round) {
        std::string bytes;
        for (int n = length(generator); n > 0; --n) {
            bytes += pieces[piece(generator)];
        }
        WriteFileBytes("Password.Txt", bytes);
        MaskingTable first;
        store::LoadRecordFile(first);
        store::SaveRecordFile(first);
        const std::string saved = ReadFileBytes("Password.Txt");
        MaskingTable second;
        store::LoadRecordFile(second);
        store::SaveRecordFile(second);
        ASSERT_EQ(ReadFileBytes("Password.Txt"), saved) << "from " << testing::PrintToString(bytes);
    }
}

} // namespace
