// The record file off the happy path: a failed load is never followed by the
// loss of what the file held, and the start copes with links and races.
#include "faulty_file_system.h"
#include "platform/io_error.h"
#include "platform/text_file.h"
#include "record_text.h"
#include "store/plain_entry_table.h"
#include "store/record_file.h"
#include "temp_dir.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Step = FaultyFileSystem::Step;
namespace fs = std::filesystem;

// The mask's click handler as the program has it during a load.
class Table : public store::PlainEntryTable {
public:
    Table() {
        onMaskFlagClick = [this] {
            if (MaskFromFile() == store::kMaskTrue) {
                SetMaskFromFile(store::kMaskFalse);
            } else if (MaskFlag()) {
                CapturePlainPasswords();
                MaskPasswordFields();
            } else {
                RestorePlainPasswords();
            }
        };
    }
};

const std::string kHeld =
    RecordText("TRUE", {"mail|~|me|~|secret|~|Home|~|;", "bank|~|you|~|hunter2|~|Work|~|;",
                        kEmptyRow, kEmptyRow, kEmptyRow, "shop|~|her|~|x|~|School|~|;"});

int LoadCode(Table& table) {
    try {
        store::LoadRecordFile(table);
    } catch (const platform::IoError& e) {
        return e.Code();
    }
    return 0;
}

TEST(FailedLoad, TheFirstSaveAfterItKeepsTheOldFileBesideTheNewOne) {
    const struct {
        const char* name;
        std::function<void(FaultyFileSystem&)> fault;
        bool tooLarge;
        int code;
    } cases[] = {
        {"a read error after the first row",
         [](FaultyFileSystem& f) {
             f.readLimit = 40;
             f.FailAt(Step::Read, 2, EIO);
         },
         false, 1117},
        {"a file past the size bound", [](FaultyFileSystem&) {}, true, 223},
        {"an open refused", [](FaultyFileSystem& f) { f.FailAt(Step::Open, 1, EACCES); }, false, 5},
    };
    for (const auto& c : cases) {
        TempWorkDir dir;
        WriteFileBytes("Password.Txt", kHeld);
        if (c.tooLarge) {
            // Whole rows first, then more than a load takes.
            ASSERT_EQ(
                truncate("Password.Txt", static_cast<off_t>(platform::kTextFileSizeLimit + 1)), 0);
        }
        const std::string old = ReadFileBytes("Password.Txt");
        // An earlier kept file is never replaced.
        WriteFileBytes("Password.Txt.unread", "earlier");
        Table table;
        {
            FaultyFileSystem faulty;
            c.fault(faulty);
            platform::ScopedFileSystem scope(faulty);
            EXPECT_EQ(LoadCode(table), c.code) << c.name;
        }
        EXPECT_TRUE(store::OldFileUnread()) << c.name;
        table.SetService(3, "typed after the error");
        store::SaveRecordFile(table);
        EXPECT_EQ(ReadFileBytes("Password.Txt.unread.1"), old) << c.name;
        EXPECT_EQ(ReadFileBytes("Password.Txt.unread"), "earlier") << c.name;
        EXPECT_NE(ReadFileBytes("Password.Txt").find("typed after the error"), std::string::npos);
        // Only the first save keeps a copy.
        store::SaveRecordFile(table);
        EXPECT_EQ(dir.Listing(), "Password.Txt Password.Txt.unread Password.Txt.unread.1")
            << c.name;
        EXPECT_FALSE(store::OldFileUnread());
    }
}

TEST(FailedLoad, ALoadThatCameThroughKeepsNothing) {
    TempWorkDir dir;
    WriteFileBytes("Password.Txt", kHeld);
    Table table;
    store::LoadRecordFile(table);
    store::SaveRecordFile(table);
    EXPECT_EQ(dir.Listing(), "Password.Txt");
    EXPECT_EQ(ReadFileBytes("Password.Txt"), kHeld);
}

TEST(FailedLoad, AFailedSaveAfterItStillLeavesTheOldFileKept) {
    TempWorkDir dir;
    WriteFileBytes("Password.Txt", kHeld);
    Table table;
    {
        FaultyFileSystem faulty;
        faulty.FailAt(Step::Read, 1, EIO);
        platform::ScopedFileSystem scope(faulty);
        EXPECT_EQ(LoadCode(table), 1117);
    }
    {
        FaultyFileSystem faulty;
        faulty.FailAt(Step::Rename, 1, EBUSY);
        platform::ScopedFileSystem scope(faulty);
        EXPECT_THROW(store::SaveRecordFile(table), platform::IoError);
    }
    store::SaveRecordFile(table);
    EXPECT_EQ(ReadFileBytes("Password.Txt.unread"), kHeld);
    EXPECT_EQ(dir.Listing(), "Password.Txt Password.Txt.unread");
}

TEST(SaveBound, ContentALoadWouldRefuseIsNotWritten) {
    TempWorkDir dir;
    WriteFileBytes("Password.Txt", kHeld);
    Table table;
    store::LoadRecordFile(table);
    table.SetMaskFlag(false);
    table.SetLoginName(2, std::string(platform::kTextFileSizeLimit, 'l'));
    try {
        store::SaveRecordFile(table);
        ADD_FAILURE() << "no error";
    } catch (const platform::IoError& e) {
        EXPECT_EQ(e.Code(), 223);
        EXPECT_STREQ(e.what(), "I/O error 223");
    }
    EXPECT_EQ(ReadFileBytes("Password.Txt"), kHeld);
    EXPECT_EQ(dir.Listing(), "Password.Txt");
}

TEST(StartWithoutFile, ADanglingLinkGetsItsTargetCreatedAndStaysALink) {
    TempWorkDir dir;
    fs::create_directory("vault");
    fs::create_symlink("vault/passwords", "Password.Txt");
    Table table;
    store::LoadRecordFile(table);
    EXPECT_TRUE(fs::is_symlink("Password.Txt"));
    EXPECT_EQ(ReadFileBytes("vault/passwords"), store::DefaultRecordFile());
    store::SaveRecordFile(table);
    EXPECT_TRUE(fs::is_symlink("Password.Txt"));
    EXPECT_EQ(ReadFileBytes("vault/passwords").substr(0, 7), "FALSE\r\n");
}

TEST(StartWithoutFile, TheCopyThatLosesTheRaceToCreateLoadsTheOthersFile) {
    for (const bool nameless : {true, false}) {
        TempWorkDir dir;
        FaultyFileSystem faulty;
        faulty.withoutTmpfile = !nameless;
        const Step creating = nameless ? Step::LinkOpenFile : Step::Open;
        faulty.beforeCall = [&](Step step) {
            if (step == creating && !fs::exists("Password.Txt")) {
                WriteFileBytes("Password.Txt", kHeld);
            }
        };
        Table table;
        {
            platform::ScopedFileSystem scope(faulty);
            EXPECT_EQ(LoadCode(table), 0) << "nameless " << nameless;
        }
        EXPECT_EQ(table.PlainPassword(2), "hunter2");
        EXPECT_EQ(ReadFileBytes("Password.Txt"), kHeld);
        EXPECT_FALSE(store::OldFileUnread());
    }
}

// The same on the real file system: two copies started at the very same
// moment in a directory without the file both come up without an error.
TEST(StartWithoutFile, TwoCopiesStartingAtOnceBothLoad) {
    for (int round = 0; round < 300; ++round) {
        TempWorkDir dir;
        int gate[2];
        ASSERT_EQ(pipe(gate), 0);
        pid_t children[2];
        for (pid_t& child : children) {
            child = fork();
            if (child == 0) {
                close(gate[1]);
                char go;
                (void)!read(gate[0], &go, 1);
                Table table;
                _exit(LoadCode(table) == 0 ? 0 : 1);
            }
        }
        close(gate[0]);
        close(gate[1]); // both start now
        for (const pid_t child : children) {
            int status = 0;
            waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
        }
        EXPECT_EQ(ReadFileBytes("Password.Txt"), store::DefaultRecordFile());
        EXPECT_EQ(dir.Listing(), "Password.Txt");
    }
}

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
        Table first;
        store::LoadRecordFile(first);
        store::SaveRecordFile(first);
        const std::string saved = ReadFileBytes("Password.Txt");
        Table second;
        store::LoadRecordFile(second);
        store::SaveRecordFile(second);
        ASSERT_EQ(ReadFileBytes("Password.Txt"), saved) << "from " << testing::PrintToString(bytes);
    }
}

} // namespace
