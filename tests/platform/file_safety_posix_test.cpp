// The POSIX file layer off the happy path: what is no record file, and how
// the file is created and an old one kept.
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
namespace fs = std::filesystem;

using file_safety::InChild;
using file_safety::kOtherUser;
using file_safety::kThirdUser;
using file_safety::LoadCode;

// --- what is no record file ----------------------------------------------

struct NodeRow {
    const char* name;
    // Works on the relative name "node", so it must be called after TempWorkDir has been set up.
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
         // It is bind that creates the socket's node in the directory; nothing needs to listen on
         // it.
         return bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
     }},
    // A node of its own, never a real /dev entry: the same numbers as
    // /dev/zero, which reads without end.
    {"CharacterDevice",
     [] {
         // Making a device node needs privileges, so for an ordinary user this fails and the case
         // is skipped.
         return mknod("node", S_IFCHR | 0600, makedev(1, 5)) == 0;
     }},
};

// Each node by its own name and through a link.
class NotARegularFile : public ::testing::TestWithParam<std::tuple<NodeRow, bool>> {};

TEST_P(NotARegularFile, RefusedAtTheLoadWithoutBlockingAndNeverReplaced) {
    const auto& [node, throughLink] = GetParam();
    TempWorkDir dir;
    // A node that cannot be made skips the test, but for root the expectation fails first, so a
    // run as root cannot pass over a case unnoticed.
    if (!node.make()) {
        EXPECT_NE(geteuid(), 0u) << "could not be made as root";
        GTEST_SKIP() << "cannot be made here";
    }
    const std::string path = throughLink ? "link" : "node";
    if (throughLink) {
        fs::create_symlink("node", "link");
    }
    // symlink_status looks at the node itself without following links. The type is taken before
    // the calls so that a node swapped for a regular file shows afterwards.
    const auto type = fs::symlink_status("node").type();
    // Code 5 is the one whose message is "File access denied". Opening a FIFO to read normally
    // waits for a writer, so a load that blocks would hang here.
    EXPECT_EQ(LoadCode(path), 5);
    EXPECT_EQ(CodeOf([&] { platform::ReplaceTextFile(path, "new"); }), 5);
    EXPECT_EQ(fs::symlink_status("node").type(), type) << "was replaced";
    // The listing also shows that the refused replacement left no other file behind.
    EXPECT_EQ(dir.Listing(), throughLink ? "link node" : "node");
}

INSTANTIATE_TEST_SUITE_P(Nodes, NotARegularFile,
                         ::testing::Combine(::testing::ValuesIn(kNodes), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<NodeRow, bool>>& param) {
                             return std::string(std::get<0>(param.param).name) +
                                    (std::get<1>(param.param) ? "_ThroughALink" : "");
                         });

// --- creating the file ---------------------------------------------------

TEST(CreateTextFile, ThroughADanglingLinkCreatesItsTargetAndKeepsTheLink) {
    // Runs both ways of creating a file: first with nameless temporary files available, then with
    // the fault that takes them away.
    for (const bool nameless : {true, false}) {
        TempWorkDir dir;
        fs::create_directory("real");
        fs::create_symlink("real/file", "link");
        FaultyFileSystem faulty;
        faulty.withoutTmpfile = !nameless;
        // Declared after faulty, so it is destroyed first and the faulty file system is no longer
        // in use when it goes away.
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
        // The race has to be lost at the step that would make the name appear: linking the
        // nameless file, or else the open.
        const Step creating = nameless ? Step::LinkOpenFile : Step::Open;
        faulty.beforeCall = [&](Step step) {
            // Plants the rival file just before that step, and only if the name is still free, so
            // later calls do not write it again.
            if (step == creating && !fs::exists("f")) {
                WriteFileBytes("f", "theirs");
            }
        };
        platform::ScopedFileSystem scope(faulty);
        platform::CreateTextFile("f", "ours");
        EXPECT_EQ(ReadFileBytes("f"), "theirs");
        // A leftover temporary file of the losing copy would show up here.
        EXPECT_EQ(dir.Listing(), "f");
    }
}

// --- keeping an old file -------------------------------------------------

TEST(KeepOldFilePosix, WithoutHardLinksAnOwnerOnlyCopyIsKept) {
    TempWorkDir dir;
    WriteFileBytes("f", "old");
    // Readable by others on purpose: the owner-only mode expected below then cannot have been
    // taken over from the old file.
    ASSERT_EQ(chmod("f", 0644), 0);
    FaultyFileSystem faulty;
    // EPERM is what link reports on a file system without hard links, which forces the copy.
    faulty.FailAt(Step::Link, On::KeptCopy, EPERM);
    platform::ScopedFileSystem scope(faulty);
    EXPECT_EQ(platform::KeepOldFile("f", ".kept"), "f.kept");
    EXPECT_EQ(ReadFileBytes("f.kept"), "old");
    EXPECT_EQ(fs::status("f.kept").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(dir.Listing(), "f f.kept");
}

} // namespace
