// The POSIX file layer off the happy path: what a killed, ended or limited
// save leaves, and what a start removes of it.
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

} // namespace
