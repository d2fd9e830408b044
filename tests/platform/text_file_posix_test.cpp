/*
 * Drives the text file reader and the two save functions on a real work directory, mostly with one
 * system call made to fail through a FaultyFileSystem. ScopedFileSystem puts that object in place
 * for the calls under test, so the fault has to be armed before they run. A failure must arrive as
 * an IoError with a set code, after which the tests read the directory itself to see that the old
 * bytes stand and no temporary file remains.
 */
#include "faulty_file_system_posix.h"
#include "platform/io_error.h"
#include "platform/text_file.h"
#include "temp_dir.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Step = FaultyFileSystem::Step;
namespace fs = std::filesystem;

TEST(TextFileReader, FailedReadRaisesItsCode) {
    TempWorkDir dir;
    WriteFileBytes("f", "a\r\nb\r\n");
    FaultyFileSystem faulty;
    // Three bytes a read makes the first one end just after "a\r\n", so line one is complete
    // before the second read fails with EIO. The reader must hand out "a" first and raise the
    // error only when asked for the next line.
    faulty.readLimit = 3;
    faulty.FailAt(Step::Read, On::File, EIO, 2);
    platform::ScopedFileSystem scope(faulty);
    platform::TextFileReader reader;
    ASSERT_TRUE(reader.OpenExisting("f"));
    EXPECT_EQ(reader.ReadLine(), "a");
    try {
        reader.ReadLine();
        FAIL() << "no error";
    } catch (const platform::IoError& e) {
        EXPECT_EQ(e.Code(), 1117);
    }
}

// --- ReplaceTextFile -----------------------------------------------------

struct SaveFailure {
    Step step;
    On on;
    // Which matching call fails, counted from 1.
    int nth;
    int err;
    // The expected IoError code. Several errno values may share one: EACCES and EROFS both give 5,
    // ENOSPC and EDQUOT both 112.
    int code;
};

class ReplaceTextFileFaults : public ::testing::TestWithParam<SaveFailure> {};

TEST_P(ReplaceTextFileFaults, OldFileUntouchedAndNothingLeftBehind) {
    const SaveFailure failure = GetParam();
    // With a nameless temporary file and with a named one; a failed open
    // of the nameless one only falls back to the named one.
    for (const bool nameless : {false, true}) {
        // The save would succeed here through the named file, and the missing exception would
        // count as a failure.
        if (nameless && failure.step == Step::Open) {
            continue;
        }
        TempWorkDir dir;
        WriteFileBytes("target", "old content");
        // Differs from the 0600 that a new file gets, so the mode check below would notice a
        // target that had been made afresh.
        ASSERT_EQ(chmod("target", 0640), 0);
        FaultyFileSystem faulty;
        faulty.withoutTmpfile = !nameless;
        faulty.FailAt(failure.step, failure.on, failure.err, failure.nth);
        {
            platform::ScopedFileSystem scope(faulty);
            try {
                platform::ReplaceTextFile("target", "new content");
                ADD_FAILURE() << "no error, nameless " << nameless;
            } catch (const platform::IoError& e) {
                EXPECT_EQ(e.Code(), failure.code) << "nameless " << nameless;
            }
        }
        EXPECT_EQ(ReadFileBytes("target"), "old content");
        EXPECT_EQ(dir.Listing(), "target") << "nameless " << nameless;
        struct stat info {};
        ASSERT_EQ(stat("target", &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0640u);
    }
}

// Test names must be unique within the suite. The write rows for ENOSPC and EDQUOT agree in step,
// role, count and code 112, so only the errno at the end tells them apart.
std::string StepCaseName(const ::testing::TestParamInfo<SaveFailure>& info) {
    return std::string(StepName(info.param.step)) + RoleName(info.param.on) +
           std::to_string(info.param.nth) + "_" + std::to_string(info.param.code) + "_" +
           std::to_string(info.param.err);
}

// Each row reads step, role, count, errno, code, while FailAt takes the errno before the count.
// The rename row fails last, when the new content is already written in full, and the temporary
// must still go.
INSTANTIATE_TEST_SUITE_P(EveryStep, ReplaceTextFileFaults,
                         ::testing::Values(SaveFailure{Step::Lstat, On::File, 1, EACCES, 5},
                                           SaveFailure{Step::Stat, On::File, 1, EIO, 1117},
                                           SaveFailure{Step::Access, On::File, 1, EROFS, 5},
                                           SaveFailure{Step::Open, On::Temporary, 1, EMFILE, 4},
                                           SaveFailure{Step::Write, On::Temporary, 1, ENOSPC, 112},
                                           SaveFailure{Step::Write, On::Temporary, 1, EFBIG, 223},
                                           SaveFailure{Step::Write, On::Temporary, 1, EDQUOT, 112},
                                           SaveFailure{Step::Fsync, On::Temporary, 1, EIO, 1117},
                                           SaveFailure{Step::Close, On::Temporary, 1, EIO, 1117},
                                           SaveFailure{Step::Rename, On::File, 1, EBUSY, 32}),
                         StepCaseName);

TEST(ReplaceTextFile, ShortWritesAndInterruptionsStillWriteEverything) {
    TempWorkDir dir;
    FaultyFileSystem faulty;
    // EINTR is no failure of the save: the write has to be tried again, and no exception may come
    // out.
    faulty.FailAt(Step::Write, On::Temporary, EINTR);
    platform::ScopedFileSystem scope(faulty);
    const std::string content(300000, 'q');
    platform::ReplaceTextFile("target", content);
    EXPECT_EQ(ReadFileBytes("target"), content);
}

TEST(ReplaceTextFile, NewFileGetsOwnerOnlyMode) {
    TempWorkDir dir;
    // With the mask cleared, the mode found is the one the save asked for. A mask of 077 would
    // turn even 0666 into 0600 and hide a mistake. The mask belongs to the whole process, so it is
    // put back at once.
    const mode_t oldMask = umask(0);
    platform::ReplaceTextFile("target", "x");
    umask(oldMask);
    struct stat info {};
    ASSERT_EQ(stat("target", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST(ReplaceTextFile, SymlinkStaysALinkAndItsTargetIsReplaced) {
    TempWorkDir dir;
    fs::create_directory("real");
    WriteFileBytes("real/file", "old");
    fs::create_symlink("real/file", "link");
    // Two hops, chain to link to real/file: replacing either link instead of the final file would
    // fail the checks below.
    fs::create_symlink("link", "chain");
    platform::ReplaceTextFile("chain", "new");
    EXPECT_TRUE(fs::is_symlink("chain"));
    EXPECT_TRUE(fs::is_symlink("link"));
    EXPECT_EQ(ReadFileBytes("real/file"), "new");
    EXPECT_EQ(dir.Listing(), "chain link real");
}

// Reports a missing or wrong code without ending the test, so the caller's checks of what is left
// on disk still run.
void ExpectRefused(const std::string& path, int code, const std::string& content = "new") {
    try {
        platform::ReplaceTextFile(path, content);
        ADD_FAILURE() << "no error for " << path;
    } catch (const platform::IoError& e) {
        EXPECT_EQ(e.Code(), code) << path;
    }
}

TEST(ReplaceTextFile, ReadOnlyTargetRefusedAlsoForRoot) {
    // A file with no write bit stands for the read-only attribute: refused
    // even where the process could write it (as root).
    TempWorkDir dir;
    WriteFileBytes("target", "old");
    ASSERT_EQ(chmod("target", 0444), 0);
    ExpectRefused("target", 5);
    EXPECT_EQ(ReadFileBytes("target"), "old");
    EXPECT_EQ(dir.Listing(), "target");
}

TEST(ReplaceTextFile, DirectoryTargetRefused) {
    TempWorkDir dir;
    fs::create_directory("target");
    ExpectRefused("target", 5);
    EXPECT_TRUE(fs::is_directory("target"));
    EXPECT_EQ(dir.Listing(), "target");
}

TEST(ReplaceTextFile, MissingDirectoryIsInvalidFilename) {
    TempWorkDir dir;
    // The folder itself is missing. A missing file in an existing folder is simply created.
    ExpectRefused("nowhere/target", 3);
}

TEST(ReplaceTextFile, FullDiskKeepsOldFile) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    }
    TempWorkDir dir;
    fs::create_directory("small");
    // Even root may lack the right to mount, as in many containers, so this skips instead of
    // failing.
    if (mount("tmpfs", "small", "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    }
    WriteFileBytes("small/target", "old");
    // 1 MiB cannot fit in 64 KiB, so the kernel itself reports the full disk, with no fault
    // injected.
    ExpectRefused("small/target", 112, std::string(1 << 20, 'x'));
    EXPECT_EQ(ReadFileBytes("small/target"), "old");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator("small")) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"target"});
    // A mounted folder cannot be removed, so this must come before the work directory is cleared
    // away. The checks above are EXPECTs, which let a failing run get here too.
    umount("small");
}

TEST(CreateTextFile, FailedWriteLeavesNoFile) {
    TempWorkDir dir;
    FaultyFileSystem faulty;
    // The fault is set on the temporary file, so it shows that a create writes there too. With no
    // old file to keep, the folder must end up empty.
    faulty.FailAt(Step::Write, On::Temporary, ENOSPC);
    platform::ScopedFileSystem scope(faulty);
    EXPECT_THROW(platform::CreateTextFile("f", "abc"), platform::IoError);
    EXPECT_EQ(dir.Listing(), "");
}

} // namespace
