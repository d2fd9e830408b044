// A save where the folder refuses what the safe replace needs (a new file
// beside the target, or the rename over it) while the file itself may be
// written: the file is rewritten in place. Through the seam, and on the real
// file system as a plain user (root passes every permission check).
#include "faulty_file_system_posix.h"
#include "plain_user_posix.h"
#include "platform/io_error.h"
#include "platform/text_file.h"
#include "temp_dir.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Step = FaultyFileSystem::Step;
namespace fs = std::filesystem;

const std::string kOld = "the old content, longer than the new";
const std::string kNew = "the new content";

int CodeOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const platform::IoError& e) {
        return e.Code();
    }
    return 0;
}

ino_t InodeOf(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// --- through the seam ----------------------------------------------------

struct InPlaceCase {
    const char* name;
    Step step;
    On on;
    int err;
    // 0: saved in place; otherwise the code raised with the old file kept.
    int code;
    // The open of the target for the rewrite is refused too.
    bool targetRefused = false;
};

class SaveInPlaceSeam : public ::testing::TestWithParam<InPlaceCase> {};

// Without nameless files, so that the temporary is a named one.
TEST_P(SaveInPlaceSeam, OnlyTheFoldersRefusalRewritesInPlace) {
    const InPlaceCase c = GetParam();
    TempWorkDir dir;
    WriteFileBytes("target", kOld);
    ASSERT_EQ(chmod("target", 0640), 0);
    const ino_t inode = InodeOf("target");
    FaultyFileSystem faulty;
    faulty.withoutTmpfile = true;
    faulty.FailAt(c.step, c.on, c.err);
    if (c.targetRefused) {
        faulty.FailAt(Step::OpenToWrite, On::File, EACCES);
    }
    int code = 0;
    {
        platform::ScopedFileSystem scope(faulty);
        code = CodeOf([] { platform::ReplaceTextFile("target", kNew); });
    }
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(ReadFileBytes("target"), c.code == 0 ? kNew : kOld);
    EXPECT_EQ(InodeOf("target"), inode) << "the file itself, not a new one";
    EXPECT_EQ(ModeOf("target"), 0640u);
    EXPECT_EQ(dir.Listing(), "target") << "no temporary file left";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveInPlaceSeam,
    ::testing::Values(InPlaceCase{"temporary_refused", Step::Open, On::Temporary, EACCES, 0},
                      InPlaceCase{"temporary_not_permitted", Step::Open, On::Temporary, EPERM, 0},
                      InPlaceCase{"rename_refused", Step::Rename, On::File, EPERM, 0},
                      InPlaceCase{"rename_denied", Step::Rename, On::File, EACCES, 0},
                      // No refusal of the folder: reported, nothing rewritten.
                      InPlaceCase{"read_only_file_system", Step::Open, On::Temporary, EROFS, 5},
                      InPlaceCase{"full_disk", Step::Open, On::Temporary, ENOSPC, 112},
                      InPlaceCase{"no_descriptors", Step::Open, On::Temporary, EMFILE, 4},
                      InPlaceCase{"rename_busy", Step::Rename, On::File, EBUSY, 32},
                      // The target cannot be opened for writing either.
                      InPlaceCase{"target_refused_too", Step::Open, On::Temporary, EACCES, 5,
                                  true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(SaveInPlace, AFailedStepOfTheRewriteRaisesItsCode) {
    const struct {
        Step step;
        On on;
        int err;
        int code;
    } cases[] = {
        {Step::Write, On::Note, ENOSPC, 112},
        {Step::Ftruncate, On::File, EIO, 1117},
        {Step::Fsync, On::Note, EIO, 1117},
        {Step::Close, On::Note, EIO, 1117},
    };
    for (const auto& c : cases) {
        TempWorkDir dir;
        WriteFileBytes("target", kOld);
        FaultyFileSystem faulty;
        faulty.withoutTmpfile = true;
        // The folder refuses the temporary file; then the chosen step of
        // the rewrite fails.
        faulty.FailAt(Step::Open, On::Temporary, EACCES);
        faulty.FailAt(c.step, c.on, c.err);
        platform::ScopedFileSystem scope(faulty);
        EXPECT_EQ(CodeOf([] { platform::ReplaceTextFile("target", kNew); }), c.code)
            << StepName(c.step);
        EXPECT_GE(faulty.Calls(c.step, c.on), 1) << StepName(c.step);
        EXPECT_EQ(dir.Listing(), "target") << StepName(c.step);
    }
}

// A second name may be the kept copy of a file that a load could not read
// whole: a write through it would change that copy too.
TEST(SaveInPlace, AFileWithASecondNameIsNotRewritten) {
    TempWorkDir dir;
    WriteFileBytes("target", kOld);
    ASSERT_EQ(link("target", "target.unread"), 0);
    FaultyFileSystem faulty;
    faulty.withoutTmpfile = true;
    faulty.FailAt(Step::Open, On::Temporary, EACCES);
    platform::ScopedFileSystem scope(faulty);
    EXPECT_EQ(CodeOf([] { platform::ReplaceTextFile("target", kNew); }), 5);
    EXPECT_EQ(ReadFileBytes("target.unread"), kOld);
    EXPECT_EQ(ReadFileBytes("target"), kOld);
}

// --- on the real file system, as a plain user ------------------------------

struct FolderCase {
    const char* name;
    mode_t folderMode;
    bool fileExists;
    mode_t fileMode;
    // The file belongs to root (a sticky folder's owner) rather than to the
    // plain user; only where this runs as root.
    bool rootsFile;
    int code;
};

class SaveInPlaceFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(SaveInPlaceFolder, AsAPlainUser) {
    const FolderCase c = GetParam();
    const bool root = geteuid() == 0;
    if (c.rootsFile && !root) {
        GTEST_SKIP() << "a file of another user needs root";
    }
    TempWorkDir dir;
    fs::create_directory("folder");
    const std::string path = "folder/Password.Txt";
    if (c.fileExists) {
        WriteFileBytes(path, kOld);
        ASSERT_EQ(chmod(path.c_str(), c.fileMode), 0);
        if (root && !c.rootsFile) {
            ASSERT_EQ(chown(path.c_str(), kPlainUser, kPlainUser), 0);
        }
    }
    if (root) {
        ASSERT_EQ(chown("folder", c.rootsFile ? 0 : kPlainUser, kPlainUser), 0);
    }
    ASSERT_EQ(chmod("folder", c.folderMode), 0);
    const ino_t inode = InodeOf(path);
    const int code =
        AsPlainUser([&] { return CodeOf([&] { platform::ReplaceTextFile(path, kNew); }); });
    EXPECT_EQ(code, c.code);
    ASSERT_EQ(chmod("folder", 0700), 0);
    if (c.fileExists) {
        EXPECT_EQ(ReadFileBytes(path), c.code == 0 ? kNew : kOld);
        EXPECT_EQ(InodeOf(path), inode);
        EXPECT_EQ(ModeOf(path), c.fileMode);
    }
    std::string names;
    for (const auto& entry : fs::directory_iterator("folder")) {
        names += entry.path().filename().string() + " ";
    }
    EXPECT_EQ(names, c.fileExists ? "Password.Txt " : "") << "nothing left beside it";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveInPlaceFolder,
    ::testing::Values(FolderCase{"folder_without_create_rights", 0555, true, 0600, false, 0},
                      FolderCase{"folder_without_create_rights_file_0644", 0555, true, 0644, false,
                                 0},
                      FolderCase{"read_only_file_still_refused", 0555, true, 0400, false, 5},
                      FolderCase{"no_file_to_rewrite", 0555, false, 0, false, 5},
                      // The sticky rule refuses the rename over root's file, which the
                      // plain user may write.
                      FolderCase{"sticky_folder_owners_writable_file", 01777, true, 0666, true, 0}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
