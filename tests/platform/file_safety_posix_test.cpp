// The POSIX file layer off the happy path: what is no record file, what a
// killed or limited save leaves, and links planted by others.
#include "faulty_file_system_posix.h"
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
namespace fs = std::filesystem;

constexpr uid_t kOtherUser = 65534;
constexpr uid_t kThirdUser = 65533;

int CodeOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const platform::IoError& e) {
        return e.Code();
    }
    return 0;
}

int LoadCode(const std::string& path) {
    return CodeOf([&] {
        platform::TextFileReader reader;
        reader.OpenExisting(path);
        reader.ReadLine();
    });
}

// Runs `body` in a child process and gives its wait status: for steps that
// end the process or change its limits.
int InChild(const std::function<void()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

// --- what is no record file ----------------------------------------------

struct NodeRow {
    const char* name;
    std::function<bool()> make; // false: cannot be made here
};

const NodeRow kNodes[] = {
    {"FIFO",
     [] {
         return mkfifo("node", 0600) == 0;
     }},
    {"Socket",
     [] {
         const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::strcpy(address.sun_path, "node");
         return bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
     }},
    // A node of its own, never a real /dev entry: the same numbers as
    // /dev/zero, which reads without end.
    {"CharacterDevice",
     [] {
         return mknod("node", S_IFCHR | 0600, makedev(1, 5)) == 0;
     }},
};

// Each node by its own name and through a link.
class NotARegularFile : public ::testing::TestWithParam<std::tuple<NodeRow, bool>> {};

TEST_P(NotARegularFile, RefusedAtTheLoadWithoutBlockingAndNeverReplaced) {
    const auto& [node, throughLink] = GetParam();
    TempWorkDir dir;
    if (!node.make()) {
        EXPECT_NE(geteuid(), 0u) << "could not be made as root";
        GTEST_SKIP() << "cannot be made here";
    }
    const std::string path = throughLink ? "link" : "node";
    if (throughLink) {
        fs::create_symlink("node", "link");
    }
    const auto type = fs::symlink_status("node").type();
    EXPECT_EQ(LoadCode(path), 5);
    EXPECT_EQ(CodeOf([&] { platform::ReplaceTextFile(path, "new"); }), 5);
    EXPECT_EQ(fs::symlink_status("node").type(), type) << "was replaced";
    EXPECT_EQ(dir.Listing(), throughLink ? "link node" : "node");
}

INSTANTIATE_TEST_SUITE_P(Nodes, NotARegularFile,
                         ::testing::Combine(::testing::ValuesIn(kNodes), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<NodeRow, bool>>& param) {
                             return std::string(std::get<0>(param.param).name) +
                                    (std::get<1>(param.param) ? "_ThroughALink" : "");
                         });

// --- temporary files -----------------------------------------------------

void Age(const std::string& path, int seconds) {
    const timespec old[2] = {{time(nullptr) - seconds, 0}, {time(nullptr) - seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), old, AT_SYMLINK_NOFOLLOW), 0);
}

TEST(Temporaries, ASaveRemovesStaleOnesOfOursAndLeavesTheRest) {
    TempWorkDir dir;
    WriteFileBytes("target", "old");
    const struct {
        const char* name;
        int age;
        bool otherOwner;
        bool removed;
    } files[] = {
        {".target.stale000.tmp", 3600, false, true},
        {".target.fresh000.tmp", 60, false, false},  // another copy may be writing it
        {".target.other000.tmp", 3600, true, false}, // not ours
        {".target.short.tmp", 3600, false, false},   // not our pattern
        {".targetx.stale000.tmp", 3600, false, false},
        {".other.stale000.tmp", 3600, false, false},
    };
    const bool root = geteuid() == 0;
    for (const auto& f : files) {
        if (f.otherOwner && !root) {
            continue;
        }
        WriteFileBytes(f.name, "secret");
        if (f.otherOwner) {
            ASSERT_EQ(chown(f.name, kOtherUser, kOtherUser), 0);
        }
        Age(f.name, f.age);
    }
    platform::ReplaceTextFile("target", "new");
    for (const auto& f : files) {
        if (f.otherOwner && !root) {
            continue;
        }
        EXPECT_EQ(fs::exists(f.name), !f.removed) << f.name;
    }
    EXPECT_EQ(ReadFileBytes("target"), "new");
}

// A save killed at each step, as kill -9 would: with a nameless temporary
// file nothing is left; a named one is left only for a later save to clear.
TEST(Temporaries, ASaveKilledMidwayLeavesNoNamedCopyWhereNamelessFilesExist) {
    for (const Step step : {Step::Write, Step::Fsync, Step::Close}) {
        for (const bool nameless : {true, false}) {
            TempWorkDir dir;
            WriteFileBytes("target", "old");
            const int status = InChild([&] {
                FaultyFileSystem faulty;
                faulty.withoutTmpfile = !nameless;
                faulty.beforeCall = [&](Step at) {
                    if (at == step) {
                        raise(SIGKILL);
                    }
                };
                platform::ScopedFileSystem scope(faulty);
                platform::ReplaceTextFile("target", "secret");
            });
            ASSERT_TRUE(WIFSIGNALED(status));
            EXPECT_EQ(ReadFileBytes("target"), "old");
            if (nameless && step != Step::Close) {
                EXPECT_EQ(dir.Listing(), "target") << StepName(step);
            }
        }
    }
}

// What the program's signal ends do: remove the named temporary, then end.
extern "C" void RemoveAndEnd(int) {
    platform::RemoveSaveTemporary();
    _exit(0);
}

TEST(Temporaries, ASignalEndDuringASaveRemovesItsTemporary) {
    for (const Step step : {Step::Write, Step::Fsync, Step::Close, Step::Rename}) {
        for (const bool nameless : {true, false}) {
            TempWorkDir dir;
            WriteFileBytes("target", "old");
            const int status = InChild([&] {
                std::signal(SIGTERM, RemoveAndEnd);
                FaultyFileSystem faulty;
                faulty.withoutTmpfile = !nameless;
                faulty.beforeCall = [&](Step at) {
                    if (at == step) {
                        raise(SIGTERM);
                    }
                };
                platform::ScopedFileSystem scope(faulty);
                platform::ReplaceTextFile("target", "secret");
            });
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(ReadFileBytes("target"), "old") << StepName(step);
            EXPECT_EQ(dir.Listing(), "target") << StepName(step) << ", nameless " << nameless;
        }
    }
}

// Every instant of a save, with or without a nameless file: before each call
// of the seam and as each returns, where a signal that came during the call
// is handled. The signals are held back while a name is made and recorded,
// so the handler always knows what to remove.
TEST(Temporaries, ASignalEndAtAnyInstantOfASaveLeavesNoCopy) {
    for (const bool nameless : {true, false}) {
        int calls = 0;
        {
            TempWorkDir dir;
            WriteFileBytes("target", "old");
            FaultyFileSystem counting;
            counting.withoutTmpfile = !nameless;
            counting.beforeCall = [&](Step) {
                ++calls;
            };
            platform::ScopedFileSystem scope(counting);
            platform::ReplaceTextFile("target", "secret");
        }
        ASSERT_GT(calls, 0);
        for (int at = 1; at <= calls; ++at) {
            for (const bool asItReturns : {false, true}) {
                TempWorkDir dir;
                WriteFileBytes("target", "old");
                Step stopped = Step::Open;
                const int status = InChild([&] {
                    std::signal(SIGTERM, RemoveAndEnd);
                    FaultyFileSystem faulty;
                    faulty.withoutTmpfile = !nameless;
                    int seen = 0;
                    const auto hook = [&](Step step) {
                        if (++seen == at) {
                            stopped = step;
                            raise(SIGTERM);
                        }
                    };
                    (asItReturns ? faulty.afterCall : faulty.beforeCall) = hook;
                    platform::ScopedFileSystem scope(faulty);
                    platform::ReplaceTextFile("target", "secret");
                });
                const std::string where = std::string(asItReturns ? "as call " : "before call ") +
                                          std::to_string(at) + (nameless ? ", nameless" : "");
                ASSERT_TRUE(WIFEXITED(status)) << where;
                const std::string left = ReadFileBytes("target");
                EXPECT_TRUE(left == "old" || left == "secret") << where;
                EXPECT_EQ(dir.Listing(), "target") << where;
            }
        }
    }
}

// The copy of an unread file, kept where no hard link can be made, is whole
// or gone after a signal end at any instant.
TEST(Temporaries, ASignalEndAtAnyInstantOfAKeptCopyLeavesItWholeOrNothing) {
    const std::string old(200000, 'o');
    for (int at = 1;; ++at) {
        TempWorkDir dir;
        WriteFileBytes("target", old);
        bool reached = false;
        const int status = InChild([&] {
            std::signal(SIGTERM, RemoveAndEnd);
            FaultyFileSystem faulty;
            faulty.FailAt(Step::Link, On::KeptCopy, EPERM);
            faulty.readLimit = 65536;
            int seen = 0;
            faulty.afterCall = [&](Step) {
                if (++seen == at) {
                    raise(SIGTERM);
                }
            };
            platform::ScopedFileSystem scope(faulty);
            platform::KeepOldFile("target", ".kept");
            _exit(3); // every call passed without the signal
        });
        ASSERT_TRUE(WIFEXITED(status)) << "after call " << at;
        reached = WEXITSTATUS(status) == 3;
        EXPECT_EQ(ReadFileBytes("target"), old) << "after call " << at;
        const std::string listing = dir.Listing();
        EXPECT_TRUE(listing == "target" || listing == "target target.kept") << "after call " << at;
        if (listing != "target") {
            EXPECT_EQ(ReadFileBytes("target.kept"), old) << "after call " << at;
        }
        if (reached) {
            break;
        }
    }
}

// Two copies saving in one directory, ended by SIGTERM at random instants:
// whatever the instant, the file is one copy's whole content and nothing
// else is left.
TEST(Temporaries, SignalEndsAmidConcurrentSavesLeaveNothing) {
    TempWorkDir dir;
    const std::string contents[] = {std::string(8192, 'a'), std::string(8192, 'b')};
    WriteFileBytes("target", contents[0]);
    std::mt19937 generator(20261224);
    std::uniform_int_distribution<int> pause(0, 3000);
    // Held back from before the fork until the handler is in place, so that
    // an early signal finds it too.
    sigset_t term, previous;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    for (int round = 0; round < 120; ++round) {
        pid_t children[2];
        sigprocmask(SIG_BLOCK, &term, &previous);
        for (int i = 0; i < 2; ++i) {
            children[i] = fork();
            if (children[i] == 0) {
                std::signal(SIGTERM, RemoveAndEnd);
                sigprocmask(SIG_SETMASK, &previous, nullptr);
                for (;;) {
                    platform::ReplaceTextFile("target", contents[i]);
                }
            }
        }
        sigprocmask(SIG_SETMASK, &previous, nullptr);
        usleep(static_cast<useconds_t>(pause(generator)));
        for (const pid_t child : children) {
            kill(child, SIGTERM);
        }
        for (const pid_t child : children) {
            int status = 0;
            waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status)) << "round " << round;
        }
        const std::string left = ReadFileBytes("target");
        ASSERT_TRUE(left == contents[0] || left == contents[1]) << "round " << round;
        ASSERT_EQ(dir.Listing(), "target") << "round " << round;
    }
}

// A start removes at once what killed saves of ours left, where the name
// says that its writer is gone; the rest waits for the quarter of an hour.
TEST(Temporaries, AStartRemovesAtOnceThoseWhoseWriterIsGone) {
    const pid_t ended = fork();
    if (ended == 0) {
        _exit(0);
    }
    waitpid(ended, nullptr, 0);
    const std::string gone = std::to_string(ended);
    const std::string self = std::to_string(getpid());
    const struct {
        std::string name;
        int age;
        bool otherOwner;
        bool asDirectory;
        bool removed;
    } files[] = {
        {".target.abcd1234." + gone + ".tmp", 0, false, false, true},
        // This process writes none while it looks: one with its id is left.
        {".target.abcd1234." + self + ".tmp", 0, false, false, true},
        {".target.abcd1234.1.tmp", 0, false, false, false}, // its writer runs
        {".target.abcd1234.1.tmp.x", 3600, false, false, false},
        {".target.abcd5678.1.tmp", 3600, false, false, true}, // stale all the same
        {".target.abcd1234.tmp", 60, false, false, false},    // names no writer
        {".target.abcd1234.0" + gone + ".tmp", 0, false, false, false},
        {".target.abcd1234." + gone + "x.tmp", 0, false, false, false},
        {".targetx.abcd1234." + gone + ".tmp", 0, false, false, false},
        {".target.abcd9999." + gone + ".tmp", 0, false, true, false},
        {".target.abcd0000." + gone + ".tmp", 0, true, false, false}, // not ours
    };
    const bool root = geteuid() == 0;
    TempWorkDir dir;
    WriteFileBytes("target", "old");
    for (const auto& f : files) {
        if (f.otherOwner && !root) {
            continue;
        }
        if (f.asDirectory) {
            fs::create_directory(f.name);
        } else {
            WriteFileBytes(f.name, "secret");
        }
        if (f.otherOwner) {
            ASSERT_EQ(chown(f.name.c_str(), kOtherUser, kOtherUser), 0);
        }
        Age(f.name, f.age);
    }
    platform::RemoveLeftoverTemporaries("target");
    for (const auto& f : files) {
        if (f.otherOwner && !root) {
            continue;
        }
        EXPECT_EQ(fs::exists(f.name), !f.removed) << f.name;
    }
    EXPECT_EQ(ReadFileBytes("target"), "old");
}

TEST(Temporaries, AFileSizeLimitIsAnIoError223AndLeavesNothing) {
    for (const bool nameless : {true, false}) {
        TempWorkDir dir;
        WriteFileBytes("target", "old");
        const int status = InChild([&] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{1000, 1000};
            setrlimit(RLIMIT_FSIZE, &limit);
            FaultyFileSystem faulty;
            faulty.withoutTmpfile = !nameless;
            platform::ScopedFileSystem scope(faulty);
            const int code =
                CodeOf([] { platform::ReplaceTextFile("target", std::string(5000, 's')); });
            _exit(code == 223 ? 0 : 1);
        });
        ASSERT_TRUE(WIFEXITED(status)) << "nameless " << nameless;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "nameless " << nameless;
        EXPECT_EQ(ReadFileBytes("target"), "old");
        EXPECT_EQ(dir.Listing(), "target");
    }
}

TEST(Temporaries, WithoutLinksForNamelessFilesTheNamedOneIsUsed) {
    TempWorkDir dir;
    WriteFileBytes("target", "old");
    FaultyFileSystem faulty;
    faulty.FailAt(Step::LinkOpenFile, On::Temporary, ENOENT); // no /proc, no capability
    platform::ScopedFileSystem scope(faulty);
    platform::ReplaceTextFile("target", "new");
    EXPECT_EQ(ReadFileBytes("target"), "new");
    EXPECT_EQ(dir.Listing(), "target");
}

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

// --- creating the file ---------------------------------------------------

TEST(CreateTextFile, ThroughADanglingLinkCreatesItsTargetAndKeepsTheLink) {
    for (const bool nameless : {true, false}) {
        TempWorkDir dir;
        fs::create_directory("real");
        fs::create_symlink("real/file", "link");
        FaultyFileSystem faulty;
        faulty.withoutTmpfile = !nameless;
        platform::ScopedFileSystem scope(faulty);
        platform::CreateTextFile("link", "abc");
        EXPECT_TRUE(fs::is_symlink("link"));
        EXPECT_EQ(ReadFileBytes("real/file"), "abc");
        EXPECT_EQ(fs::status("real/file").permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
    }
}

// Two copies starting at once: the one that comes second keeps the file the
// first one made.
TEST(CreateTextFile, LosingTheRaceKeepsTheOtherCopysFile) {
    for (const bool nameless : {true, false}) {
        TempWorkDir dir;
        FaultyFileSystem faulty;
        faulty.withoutTmpfile = !nameless;
        const Step creating = nameless ? Step::LinkOpenFile : Step::Open;
        faulty.beforeCall = [&](Step step) {
            if (step == creating && !fs::exists("f")) {
                WriteFileBytes("f", "theirs");
            }
        };
        platform::ScopedFileSystem scope(faulty);
        platform::CreateTextFile("f", "ours");
        EXPECT_EQ(ReadFileBytes("f"), "theirs");
        EXPECT_EQ(dir.Listing(), "f");
    }
}

// --- keeping an old file -------------------------------------------------

TEST(KeepOldFilePosix, WithoutHardLinksAnOwnerOnlyCopyIsKept) {
    TempWorkDir dir;
    WriteFileBytes("f", "old");
    ASSERT_EQ(chmod("f", 0644), 0);
    FaultyFileSystem faulty;
    faulty.FailAt(Step::Link, On::KeptCopy, EPERM);
    platform::ScopedFileSystem scope(faulty);
    EXPECT_EQ(platform::KeepOldFile("f", ".kept"), "f.kept");
    EXPECT_EQ(ReadFileBytes("f.kept"), "old");
    EXPECT_EQ(fs::status("f.kept").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(dir.Listing(), "f f.kept");
}

} // namespace
