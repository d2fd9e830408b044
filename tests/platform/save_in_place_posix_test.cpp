// A save where the folder refuses what the safe replace needs (a new file
// beside the target, or the rename over it) while the file itself may be
// written: the file is rewritten in place. On the real file system as a
// plain user (root passes every permission check); save_in_place_test.cpp
// has the seam's cases of both systems.
#include "io_code.h"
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

namespace fs = std::filesystem;

const std::string kOld = "the old content, longer than the new";
const std::string kNew = "the new content";

ino_t InodeOf(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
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
