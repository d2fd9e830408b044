/*
 * Runs the load and the save of the record file against POSIX behaviour: a read that fails midway,
 * then permissions, directories, symlinks and a vanished working directory on the real file
 * system. Most tests put the file or folder into an awkward state, call LoadRecordFile and
 * SaveRecordFile, and compare the error code, the file's bytes and the folder's listing. Where a
 * read has to fail, a FaultyFileSystem is put in place for the load alone.
 */
#include "faulty_file_system_posix.h"
#include "plain_user_posix.h"
#include "platform/io_error.h"
#include "record_file_fixture.h"
#include "record_text.h"
#include "row_names.h"
#include "store/record_file.h"
#include "temp_dir.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace {

using Step = FaultyFileSystem::Step;
namespace fs = std::filesystem;

// --- failures ------------------------------------------------------------

TEST(RecordFileLoadFailure, ReadFailureAfterTrueLeavesLaterRowsEmptyAndMaskUsable) {
    TempWorkDir dir;
    WriteFileBytes("Password.Txt",
                   RecordText("TRUE", {"a|~|b|~|pw|~|Home|~|;", "c|~|d|~|pw2|~|;", kEmptyRow,
                                       kEmptyRow, kEmptyRow, kEmptyRow}));
    Table table;
    FaultyFileSystem faulty;
    // The first 30 bytes hold the flag line and all 21 characters of row 1 and break off inside
    // row 2. The failing second read thus strikes when TRUE and one full row are already known.
    faulty.readLimit = 30;
    faulty.FailAt(Step::Read, On::File, EIO, 2);
    {
        platform::ScopedFileSystem scope(faulty);
        EXPECT_THROW(store::LoadRecordFile(table), platform::IoError);
    }
    EXPECT_EQ(table.Service(2), "");
    // TRUE had been read by then, yet the box must not be ticked: the flag may go on only once the
    // rows are in.
    EXPECT_FALSE(table.MaskFlag());
    EXPECT_EQ(table.clicks, 0);
    // The program's tick now captures what the fields show, so no slot text
    // that was never captured can reach a field or the file.
    EXPECT_EQ(table.MaskFromFile(), store::kMaskFalse);
}

// --- the real file system ------------------------------------------------

TEST_F(RecordFileTest, ReadOnlyFileLoadsButSaveIsAccessDeniedAlsoForRoot) {
    const std::string old = RecordText(
        "FALSE", {"s|~|n|~|p|~|;", kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow});
    WriteFileBytes("Password.Txt", old);
    // Root may write to a 0444 file, and a rename asks for rights on the folder only, so the
    // system itself would not stop this save. The refusal has to come from a look at the file's
    // mode.
    ASSERT_EQ(chmod("Password.Txt", 0444), 0);
    store::LoadRecordFile(table);
    EXPECT_EQ(table.Service(1), "s");
    table.SetService(1, "changed");
    try {
        store::SaveRecordFile(table);
        FAIL() << "no error";
    } catch (const platform::IoError& e) {
        EXPECT_EQ(e.Code(), 5);
    }
    EXPECT_EQ(ReadFileBytes("Password.Txt"), old);
    EXPECT_EQ(dir.Listing(), "Password.Txt");
}

// A folder that refuses new files, with a record file that the user may
// write: the save rewrites it in place; but after a load that failed, the
// old file must be kept beside it first, which the folder refuses, so the
// save is refused and the half-read file stays as it was.
TEST(RecordFileInPlace, AFolderWithoutCreateRightsSavesUnlessTheOldFileMustBeKept) {
    for (const bool loadFailed : {false, true}) {
        TempWorkDir dir;
        const std::string old = RecordText("FALSE", {"s|~|n|~|p|~|;", "t|~|m|~|q|~|;", kEmptyRow,
                                                     kEmptyRow, kEmptyRow, kEmptyRow});
        WriteFileBytes("Password.Txt", old);
        ASSERT_EQ(chmod("Password.Txt", 0600), 0);
        // Only root can give a file away. Any other user running the tests owns the file already.
        if (geteuid() == 0) {
            ASSERT_EQ(chown("Password.Txt", kPlainUser, kPlainUser), 0);
        }
        // The outcome comes back as one number: -1 if the folder could not be locked, 0 if the
        // save went through, otherwise the code of its error.
        const int code = AsPlainUser([&] {
            // Without the write right no name can be added to the folder or replaced in it, while
            // the file inside stays writable.
            if (chmod(".", 0555) != 0) {
                return -1;
            }
            Table table;
            FaultyFileSystem faulty;
            faulty.readLimit = 12;
            if (loadFailed) {
                faulty.FailAt(Step::Read, On::File, EIO, 2);
            }
            {
                platform::ScopedFileSystem scope(faulty);
                try {
                    store::LoadRecordFile(table);
                } catch (const platform::IoError&) {
                }
            }
            table.SetService(1, "changed");
            try {
                store::SaveRecordFile(table);
            } catch (const platform::IoError& e) {
                return e.Code();
            }
            return 0;
        });
        // Gives the write right back, without which nothing in the folder could be deleted.
        ASSERT_EQ(chmod(".", 0700), 0);
        EXPECT_EQ(code, loadFailed ? 5 : 0) << "load failed " << loadFailed;
        const std::string now = ReadFileBytes("Password.Txt");
        if (loadFailed) {
            EXPECT_EQ(now, old);
        } else {
            EXPECT_EQ(now.substr(0, 14), "FALSE\r\nchanged");
            // Row 1 grew by six characters, from "s" to "changed", so row 2 has moved. Finding it
            // intact shows that the rewrite covered the rows behind the change too.
            EXPECT_NE(now.find("t|~|m|~|q|~|;"), std::string::npos);
        }
        EXPECT_EQ(dir.Listing(), "Password.Txt") << "load failed " << loadFailed;
    }
}

TEST_F(RecordFileTest, DirectoryNamedPasswordTxt) {
    fs::create_directory("Password.Txt");
    try {
        store::LoadRecordFile(table);
        // Linux opens a directory for reading and fails the read.
        FAIL() << "no error on load";
    } catch (const platform::IoError& e) {
        // The read fails with EISDIR, which is raised as the same 5 as a refused access.
        EXPECT_EQ(e.Code(), 5);
    }
    EXPECT_THROW(store::SaveRecordFile(table), platform::IoError);
    // The save must neither put a file in the directory's place nor leave one inside it.
    EXPECT_TRUE(fs::is_directory("Password.Txt"));
    EXPECT_TRUE(fs::is_empty("Password.Txt"));
}

TEST_F(RecordFileTest, MissingWorkingDirectoryIsInvalidFilename) {
    fs::create_directory("gone");
    fs::current_path("gone");
    // An absolute path, as a relative one would be looked up inside "gone" itself. Linux lets a
    // process's working directory be removed, after which relative names such as Password.Txt lead
    // nowhere.
    fs::remove(fs::path(dir.Path()) / "gone");
    for (auto action : {&store::LoadRecordFile, &store::SaveRecordFile}) {
        try {
            action(table);
            ADD_FAILURE() << "no error";
        } catch (const platform::IoError& e) {
            EXPECT_EQ(e.Code(), 3);
        }
    }
    // The working directory belongs to the whole process, so it has to exist again before the
    // fixture clears up and later tests run.
    fs::current_path(dir.Path());
}

TEST_F(RecordFileTest, SymlinkedRecordFileStaysALinkAndKeepsItsMode) {
    fs::create_directory("vault");
    WriteFileBytes("vault/real.txt", kClearedFile);
    // Differs from the usual modes of a new file, 0644 and 0600, so a replacement that did not
    // copy the mode would be noticed.
    ASSERT_EQ(chmod("vault/real.txt", 0640), 0);
    fs::create_symlink("vault/real.txt", "Password.Txt");
    store::LoadRecordFile(table);
    table.SetService(4, "via link");
    store::SaveRecordFile(table);
    // Renaming onto the link's own name would turn it into a plain file and leave the target old;
    // the save has to replace the target.
    EXPECT_TRUE(fs::is_symlink("Password.Txt"));
    EXPECT_NE(ReadFileBytes("vault/real.txt").find("via link"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(stat("vault/real.txt", &info), 0);
    // The mask drops the file type bits, which st_mode holds along with the permissions.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(dir.Listing(), "Password.Txt vault");
}

} // namespace
