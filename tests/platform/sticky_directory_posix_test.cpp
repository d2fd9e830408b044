// The POSIX file layer in sticky folders that others or a group may write:
// links and files planted by another user are neither followed nor used.
#include "faulty_file_system_posix.h"
#include "file_safety_posix.h"
#include "platform/io_error.h"
#include "platform/text_file.h"
#include "row_names.h"
#include "temp_dir.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

using Step = FaultyFileSystem::Step;
using file_safety::InChild;
using file_safety::kOtherUser;
using file_safety::kThirdUser;
using file_safety::LoadCode;
namespace fs = std::filesystem;

// --- symlinks in sticky world-writable directories -----------------------

struct StickyLinkRow {
    const char* name;
    mode_t directoryMode;
    uid_t directoryOwner;
    uid_t linkOwner;
    bool followed;
};

const StickyLinkRow kStickyLinks[] = {
    {"OurLinkInTmpLike", 01777, 0, 0, true},
    {"AnotherUsersLinkInTmpLike", 01777, 0, kOtherUser, false},
    {"TheDirectoryOwnersLink", 01777, kOtherUser, kOtherUser, true},
    {"AThirdUsersLink", 01777, kOtherUser, kThirdUser, false},
    {"NotSticky", 0777, 0, kOtherUser, true},
    {"StickyWritableByItsOwnerAlone", 01755, 0, kOtherUser, true},
    // A group's shared folder: a member's link is no more trusted.
    {"AGroupMembersLinkInTheGroupsStickyFolder", 01770, 0, kOtherUser, false},
    {"TheGroupFolderOwnersLink", 01770, kOtherUser, kOtherUser, true},
    {"AGroupMembersLinkInAGroupFolderNotSticky", 0770, 0, kOtherUser, true},
};

class StickyDirectoryLink : public ::testing::TestWithParam<StickyLinkRow> {};

TEST_P(StickyDirectoryLink, IsFollowedOnlyWhenOursOrTheDirectorysOwners) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "links owned by other users need root";
    }
    const StickyLinkRow& c = GetParam();
    TempWorkDir dir;
    WriteFileBytes("victim", "root's own");
    fs::create_directory("shared");
    ASSERT_EQ(chown("shared", c.directoryOwner, kOtherUser), 0);
    ASSERT_EQ(chmod("shared", c.directoryMode), 0);
    fs::create_symlink("../victim", "shared/file");
    ASSERT_EQ(lchown("shared/file", c.linkOwner, 0), 0);
    if (c.followed) {
        EXPECT_EQ(LoadCode("shared/file"), 0);
        platform::ReplaceTextFile("shared/file", "new");
        EXPECT_EQ(ReadFileBytes("victim"), "new");
    } else {
        EXPECT_EQ(LoadCode("shared/file"), 5);
        EXPECT_EQ(CodeOf([] { platform::ReplaceTextFile("shared/file", "new"); }), 5);
        EXPECT_EQ(CodeOf([] { platform::CreateTextFile("shared/file", "new"); }), 5);
        EXPECT_EQ(ReadFileBytes("victim"), "root's own");
    }
    EXPECT_TRUE(fs::is_symlink("shared/file"));
    EXPECT_EQ(dir.Listing(), "shared victim");
}

INSTANTIATE_TEST_SUITE_P(Rows, StickyDirectoryLink, ::testing::ValuesIn(kStickyLinks),
                         RowName<StickyLinkRow>);

// --- regular files in sticky world-writable directories -------------------

std::string NamesIn(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const auto& name : names) {
        joined += (joined.empty() ? "" : " ") + name;
    }
    return joined;
}

// A file that another user left in /tmp-like directories is not ours: it
// neither feeds a load nor receives a save, and no copy of it is kept.
// Through the seam, with the owners that it reports.
// Owners: kSelf stands for this process's user.
constexpr uid_t kSelf = static_cast<uid_t>(-2);

struct StickyFileRow {
    const char* name;
    mode_t directoryMode;
    uid_t directoryOwner;
    uid_t fileOwner;
    bool used;
};

const StickyFileRow kStickyFiles[] = {
    {"AnotherUsersFileInTmpLike", 01777, kSelf, kOtherUser, false},
    {"AThirdUsersFile", 01777, kOtherUser, kThirdUser, false},
    {"TheDirectoryOwnersFile", 01777, kOtherUser, kOtherUser, true},
    {"OurFileInAnothersDirectory", 01777, kOtherUser, kSelf, true},
    {"NotSticky", 0777, kSelf, kOtherUser, true},
    {"StickyWritableByItsOwnerAlone", 01755, kSelf, kOtherUser, true},
    {"AGroupMembersFileInTheGroupsStickyFolder", 01770, kSelf, kOtherUser, false},
    {"StickyWritableByItsGroupAlone", 01730, kOtherUser, kThirdUser, false},
    {"TheGroupFolderOwnersFile", 01770, kOtherUser, kOtherUser, true},
};

class StickyDirectoryFile : public ::testing::TestWithParam<StickyFileRow> {};

TEST_P(StickyDirectoryFile, IsUsedOnlyWhenOursOrTheDirectorysOwners) {
    const StickyFileRow& c = GetParam();
    const auto owner = [](uid_t uid) {
        return uid == kSelf ? geteuid() : uid;
    };
    TempWorkDir dir;
    fs::create_directory("shared");
    WriteFileBytes("shared/file", "theirs");
    ASSERT_EQ(chmod("shared", c.directoryMode), 0);
    FaultyFileSystem faulty;
    faulty.editStatus = [&](struct stat* info) {
        info->st_uid = owner(S_ISDIR(info->st_mode) ? c.directoryOwner : c.fileOwner);
    };
    platform::ScopedFileSystem scope(faulty);
    const int expected = c.used ? 0 : 5;
    EXPECT_EQ(LoadCode("shared/file"), expected);
    EXPECT_EQ(CodeOf([] { platform::KeepOldFile("shared/file", ".kept"); }), expected);
    EXPECT_EQ(CodeOf([] { platform::ReplaceTextFile("shared/file", "ours"); }), expected);
    EXPECT_EQ(ReadFileBytes("shared/file"), c.used ? "ours" : "theirs");
    ASSERT_EQ(chmod("shared", 0700), 0);
    EXPECT_EQ(NamesIn("shared"), c.used ? "file file.kept" : "file");
}

INSTANTIATE_TEST_SUITE_P(Rows, StickyDirectoryFile, ::testing::ValuesIn(kStickyFiles),
                         RowName<StickyFileRow>);

// The same on the real file system as root, the user whom a planted file
// would serve best: refused in /tmp-like folders and in a group's sticky
// folder, and elsewhere a save keeps the old file's owner and mode as
// before.
TEST(StickyDirectory, APlantedFileNeverReceivesRootsPasswords) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "files owned by other users need root";
    }
    for (const mode_t mode : {01777u, 01770u, 0777u, 0770u}) {
        const bool sticky = (mode & S_ISVTX) != 0;
        TempWorkDir dir;
        fs::create_directory("shared");
        ASSERT_EQ(chown("shared", 0, kOtherUser), 0);
        ASSERT_EQ(chmod("shared", mode), 0);
        WriteFileBytes("shared/Password.Txt", "planted");
        ASSERT_EQ(chown("shared/Password.Txt", kOtherUser, kOtherUser), 0);
        ASSERT_EQ(chmod("shared/Password.Txt", 0644), 0);
        const int code = CodeOf([] { platform::ReplaceTextFile("shared/Password.Txt", "root's"); });
        struct stat info {};
        ASSERT_EQ(stat("shared/Password.Txt", &info), 0);
        EXPECT_EQ(info.st_uid, kOtherUser) << std::oct << mode;
        EXPECT_EQ(info.st_mode & 07777, 0644u) << std::oct << mode;
        if (sticky) {
            EXPECT_EQ(LoadCode("shared/Password.Txt"), 5) << std::oct << mode;
            EXPECT_EQ(code, 5) << std::oct << mode;
            EXPECT_EQ(ReadFileBytes("shared/Password.Txt"), "planted") << std::oct << mode;
        } else {
            EXPECT_EQ(code, 0) << std::oct << mode;
            EXPECT_EQ(ReadFileBytes("shared/Password.Txt"), "root's") << std::oct << mode;
        }
        EXPECT_EQ(NamesIn("shared"), "Password.Txt") << std::oct << mode;
    }
}

// A group member's link in the group's sticky folder, pointing at root's
// own file: root's save neither follows it nor replaces the link.
TEST(StickyDirectory, AGroupMembersLinkNeverRedirectsRootsSave) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "links owned by other users need root";
    }
    TempWorkDir dir;
    WriteFileBytes("roots", "root's own");
    ASSERT_EQ(chmod("roots", 0600), 0);
    fs::create_directory("shared");
    ASSERT_EQ(chown("shared", 0, kOtherUser), 0);
    ASSERT_EQ(chmod("shared", 01770), 0);
    fs::create_symlink("../roots", "shared/Password.Txt");
    ASSERT_EQ(lchown("shared/Password.Txt", kOtherUser, kOtherUser), 0);
    EXPECT_EQ(LoadCode("shared/Password.Txt"), 5);
    EXPECT_EQ(CodeOf([] { platform::ReplaceTextFile("shared/Password.Txt", "new"); }), 5);
    EXPECT_EQ(CodeOf([] { platform::KeepOldFile("shared/Password.Txt", ".kept"); }), 5);
    EXPECT_EQ(ReadFileBytes("roots"), "root's own");
    EXPECT_TRUE(fs::is_symlink("shared/Password.Txt"));
    EXPECT_EQ(NamesIn("shared"), "Password.Txt");
}

} // namespace
