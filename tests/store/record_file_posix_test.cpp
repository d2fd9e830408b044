#include "faulty_file_system_posix.h"
#include "platform/io_error.h"
#include "record_file_fixture.h"
#include "record_text.h"
#include "store/record_file.h"
#include "temp_dir.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Step = FaultyFileSystem::Step;
namespace fs = std::filesystem;

// --- failures ------------------------------------------------------------

struct LoadFailure {
    const char* name;
    bool fileExists;
    Step step;
    int nth;
    int err;
    int code;
    // Whether the default file is made without a name first.
    bool nameless = false;
};

TEST(RecordFileLoadFailure, EveryStepRaisesItsCodeAndKeepsTheFile) {
    const std::string existing = RecordText("TRUE", {"a|~|b|~|pw|~|Home|~|;", "c|~|d|~|pw2|~|;",
                                                     kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow});
    const LoadFailure cases[] = {
        {"open existing", true, Step::Open, 1, EACCES, 5},
        {"open existing, no handles", true, Step::Open, 1, EMFILE, 4},
        {"read after the flag line", true, Step::Read, 2, EIO, 1117},
        {"first read", true, Step::Read, 1, EIO, 1117},
        {"close", true, Step::Close, 1, EIO, 1117},
        {"create default", false, Step::Open, 1, EROFS, 5},
        {"write default", false, Step::Write, 1, ENOSPC, 112},
        {"close default", false, Step::Close, 1, EIO, 1117},
        {"reopen default", false, Step::Open, 2, ENFILE, 4},
        {"write nameless default", false, Step::Write, 1, ENOSPC, 112, true},
        {"sync nameless default", false, Step::Fsync, 1, EIO, 1117, true},
        {"reopen after nameless default", false, Step::Open, 2, ENFILE, 4, true},
    };
    for (const auto& c : cases) {
        TempWorkDir dir;
        if (c.fileExists) {
            WriteFileBytes("Password.Txt", existing);
        }
        Table table;
        FaultyFileSystem faulty;
        faulty.readLimit = 12; // the flag line comes in a read of its own
        faulty.withoutTmpfile = !c.nameless;
        faulty.FailAt(c.step, c.nth, c.err);
        {
            platform::ScopedFileSystem scope(faulty);
            try {
                store::LoadRecordFile(table);
                ADD_FAILURE() << c.name << ": no error";
            } catch (const platform::IoError& e) {
                EXPECT_EQ(e.Code(), c.code) << c.name;
                EXPECT_EQ(e.what(), platform::IoErrorMessage(c.code)) << c.name;
            }
        }
        // Never left marked: a later tick must capture and mask as usual.
        EXPECT_EQ(table.MaskFromFile(), store::kMaskFalse) << c.name;
        if (c.fileExists) {
            EXPECT_EQ(ReadFileBytes("Password.Txt"), existing) << c.name;
        } else if (c.step == Step::Open && c.nth == 2) {
            EXPECT_EQ(ReadFileBytes("Password.Txt"), store::DefaultRecordFile()) << c.name;
        } else {
            EXPECT_EQ(dir.Listing(), "") << c.name << ": no partial default file";
        }
    }
}

TEST(RecordFileLoadFailure, ReadFailureAfterTrueLeavesLaterRowsEmptyAndMaskUsable) {
    TempWorkDir dir;
    WriteFileBytes("Password.Txt",
                   RecordText("TRUE", {"a|~|b|~|pw|~|Home|~|;", "c|~|d|~|pw2|~|;", kEmptyRow,
                                       kEmptyRow, kEmptyRow, kEmptyRow}));
    Table table;
    FaultyFileSystem faulty;
    faulty.readLimit = 30;
    faulty.FailAt(Step::Read, 2, EIO);
    {
        platform::ScopedFileSystem scope(faulty);
        EXPECT_THROW(store::LoadRecordFile(table), platform::IoError);
    }
    EXPECT_EQ(table.Service(2), "");
    EXPECT_FALSE(table.MaskFlag());
    EXPECT_EQ(table.clicks, 0);
    // The program's tick now captures what the fields show, so no slot text
    // that was never captured can reach a field or the file.
    EXPECT_EQ(table.MaskFromFile(), store::kMaskFalse);
}

TEST(RecordFileSaveFailure, EveryStepKeepsTheOldFileAndLeavesNothingBehind) {
    const struct {
        const char* name;
        Step step;
        int nth;
        int err;
        int code;
    } cases[] = {
        {"open for writing", Step::Open, 1, EACCES, 5}, {"write", Step::Write, 1, ENOSPC, 112},
        {"fsync", Step::Fsync, 1, EIO, 1117},           {"close", Step::Close, 1, EIO, 1117},
        {"rename", Step::Rename, 1, EPERM, 5},
    };
    for (const bool nameless : {false, true}) {
        for (const auto& c : cases) {
            if (nameless && c.step == Step::Open) {
                // The named file is tried next, and is the open that can fail.
                continue;
            }
            TempWorkDir dir;
            const std::string old = RecordText("TRUE", {"s|~|n|~|plain|~|;", kEmptyRow, kEmptyRow,
                                                        kEmptyRow, kEmptyRow, kEmptyRow});
            WriteFileBytes("Password.Txt", old);
            Table table;
            store::LoadRecordFile(table);
            table.SetService(1, "changed");
            FaultyFileSystem faulty;
            faulty.withoutTmpfile = !nameless;
            faulty.FailAt(c.step, c.nth, c.err);
            {
                platform::ScopedFileSystem scope(faulty);
                try {
                    store::SaveRecordFile(table);
                    ADD_FAILURE() << c.name << ": no error";
                } catch (const platform::IoError& e) {
                    EXPECT_EQ(e.Code(), c.code) << c.name;
                }
            }
            EXPECT_EQ(ReadFileBytes("Password.Txt"), old) << c.name;
            EXPECT_EQ(dir.Listing(), "Password.Txt") << c.name;
            // The restore step ran: the fields show the plain passwords, mask still on.
            EXPECT_EQ(table.PasswordText(1), "plain") << c.name;
            EXPECT_TRUE(table.MaskFlag()) << c.name;
            // A retry succeeds.
            store::SaveRecordFile(table);
            EXPECT_EQ(ReadFileBytes("Password.Txt").substr(0, 13), "TRUE\r\nchanged") << c.name;
        }
    }
}

// --- the real file system ------------------------------------------------

TEST_F(RecordFileTest, ReadOnlyFileLoadsButSaveIsAccessDeniedAlsoForRoot) {
    const std::string old = RecordText(
        "FALSE", {"s|~|n|~|p|~|;", kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow});
    WriteFileBytes("Password.Txt", old);
    ASSERT_EQ(chmod("Password.Txt", 0444), 0);
    store::LoadRecordFile(table);
    EXPECT_EQ(table.Service(1), "s");
    table.SetService(1, "changed");
    try {
        store::SaveRecordFile(table);
        FAIL() << "no error";
    } catch (const platform::IoError& e) {
        EXPECT_EQ(e.Code(), 5);
        EXPECT_STREQ(e.what(), "File access denied");
    }
    EXPECT_EQ(ReadFileBytes("Password.Txt"), old);
    EXPECT_EQ(dir.Listing(), "Password.Txt");
}

TEST_F(RecordFileTest, DirectoryNamedPasswordTxt) {
    fs::create_directory("Password.Txt");
    try {
        store::LoadRecordFile(table);
        // Linux opens a directory for reading and fails the read.
        FAIL() << "no error on load";
    } catch (const platform::IoError& e) {
        EXPECT_EQ(e.Code(), 5);
    }
    EXPECT_THROW(store::SaveRecordFile(table), platform::IoError);
    EXPECT_TRUE(fs::is_directory("Password.Txt"));
    EXPECT_TRUE(fs::is_empty("Password.Txt"));
}

TEST_F(RecordFileTest, MissingWorkingDirectoryIsInvalidFilename) {
    fs::create_directory("gone");
    fs::current_path("gone");
    fs::remove(fs::path(dir.Path()) / "gone");
    for (auto action : {&store::LoadRecordFile, &store::SaveRecordFile}) {
        try {
            action(table);
            ADD_FAILURE() << "no error";
        } catch (const platform::IoError& e) {
            EXPECT_EQ(e.Code(), 3);
            EXPECT_STREQ(e.what(), "Invalid filename");
        }
    }
    fs::current_path(dir.Path());
}

TEST_F(RecordFileTest, SymlinkedRecordFileStaysALinkAndKeepsItsMode) {
    fs::create_directory("vault");
    WriteFileBytes("vault/real.txt", kClearedFile);
    ASSERT_EQ(chmod("vault/real.txt", 0640), 0);
    fs::create_symlink("vault/real.txt", "Password.Txt");
    store::LoadRecordFile(table);
    table.SetService(4, "via link");
    store::SaveRecordFile(table);
    EXPECT_TRUE(fs::is_symlink("Password.Txt"));
    EXPECT_NE(ReadFileBytes("vault/real.txt").find("via link"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(stat("vault/real.txt", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(dir.Listing(), "Password.Txt vault");
}

} // namespace
