// The rewrite in place against what can end it part-way: a full disk, a
// failed step, the signals that end the program and kill -9. The note it
// leaves while it runs is checked where the next start reads the file.
#include "faulty_file_system_posix.h"
#include "io_code.h"
#include "platform/io_error.h"
#include "platform/rewrite_note.h"
#include "platform/text_file.h"
#include "rewrite_contents.h"
#include "row_names.h"
#include "state_home.h"
#include "temp_dir.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Step = FaultyFileSystem::Step;
namespace fs = std::filesystem;

using rewrite_contents::kLonger;
using rewrite_contents::kOld;
using rewrite_contents::kShorter;

int LoadCode(const std::string& path) {
    return CodeOf([&] {
        platform::TextFileReader reader;
        reader.OpenExisting(path);
        reader.ReadLine();
        reader.Close();
    });
}

// The folder refuses the temporary file, so the save rewrites in place; then
// the `nth` call of `step` on `on` fails with `err`, or, with `at`, that runs
// instead.
struct InPlace {
    FaultyFileSystem faulty;
    InPlace() {
        faulty.withoutTmpfile = true;
        faulty.FailAt(Step::Open, On::Temporary, EACCES);
    }
    InPlace(Step step, On on, int nth, int err, std::function<void()> at = nullptr) : InPlace() {
        if (!at) {
            faulty.FailAt(step, on, err, nth);
            return;
        }
        faulty.beforeCall = [this, step, on, nth, at](Step called) {
            if (called == step && faulty.Acting() == on && faulty.Calls(step, on) + 1 == nth) {
                at();
            }
        };
    }
};

TEST(RewriteInPlace, WithoutFallocateTheTailGoesFirstAndTheSaveIsWhole) {
    StateHome state;
    TempWorkDir dir;
    WriteFileBytes("target", kOld);
    InPlace inPlace;
    inPlace.faulty.withoutFallocate = true;
    platform::ScopedFileSystem scope(inPlace.faulty);
    platform::ReplaceTextFile("target", kLonger);
    EXPECT_EQ(ReadFileBytes("target"), kLonger);
    EXPECT_EQ(state.Notes(), 0);
}

// A real full disk: a 64 KiB tmpfs, nearly filled, and a new content that
// does not fit. The old file keeps every byte, as the safe save keeps it.
TEST(RewriteInPlace, ARealFullDiskRefusesTheSaveWithTheOldFileWhole) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    }
    StateHome state;
    TempWorkDir dir;
    fs::create_directory("small");
    if (mount("tmpfs", "small", "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    }
    WriteFileBytes("small/target", kOld);
    WriteFileBytes("small/filler", std::string(40 << 10, 'f'));
    for (const bool withoutFallocate : {false, true}) {
        InPlace inPlace;
        inPlace.faulty.withoutFallocate = withoutFallocate;
        platform::ScopedFileSystem scope(inPlace.faulty);
        EXPECT_EQ(
            CodeOf([] { platform::ReplaceTextFile("small/target", std::string(32 << 10, 'n')); }),
            112)
            << "without fallocate " << withoutFallocate;
        EXPECT_EQ(ReadFileBytes("small/target"), kOld) << "without fallocate " << withoutFallocate;
        EXPECT_EQ(state.Notes(), 0);
    }
    umount("small");
}

// --- the ending signals and kill -9 ---------------------------------------

// What the program's signal ends do.
extern "C" void RemoveTemporaryAndEnd(int) {
    platform::RemoveSaveTemporary();
    _exit(0);
}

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

struct EndRow {
    const char* name;
    Step step;
    On on;
    int nth;
    bool longer;
};

// Every step of the rewrite itself, and the note's.
const EndRow kEnds[] = {
    {"note_being_written", Step::Write, On::Note, 1, true},
    {"at_the_new_length", Step::Fallocate, On::File, 1, true},
    {"at_the_overwrite", Step::Pwrite, On::File, 1, true},
    {"at_the_overwrite_of_a_shorter", Step::Pwrite, On::File, 1, false},
    {"at_the_cut", Step::Ftruncate, On::File, 1, false},
    {"at_the_flush", Step::Fsync, On::File, 1, true},
    {"at_the_close", Step::Close, On::StateFolder, 1, false},
};

class RewriteInPlaceEnded : public ::testing::TestWithParam<EndRow> {};

// SIGTERM (as SIGHUP and SIGINT) is held from the note's first write to the
// last flush: it ends the program with the new content whole, no old byte
// after it and the note gone.
TEST_P(RewriteInPlaceEnded, BySigtermLeavesOneWholeFile) {
    const EndRow& row = GetParam();
    StateHome state;
    TempWorkDir dir;
    WriteFileBytes("target", kOld);
    const std::string content = row.longer ? kLonger : kShorter;
    const int status = InChild([&] {
        std::signal(SIGTERM, RemoveTemporaryAndEnd);
        InPlace inPlace(row.step, row.on, row.nth, 0, [] { raise(SIGTERM); });
        platform::ScopedFileSystem scope(inPlace.faulty);
        platform::ReplaceTextFile("target", content);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(ReadFileBytes("target"), content);
    EXPECT_EQ(state.Notes(), 0);
    EXPECT_EQ(LoadCode("target"), 0);
}

// kill -9 runs no code: the file may be torn, and then the next start
// refuses it (1392) rather than loading it as if whole; a whole file, old or
// new, loads and the note goes.
TEST_P(RewriteInPlaceEnded, ByKillIsNeverLoadedTorn) {
    const EndRow& row = GetParam();
    StateHome state;
    TempWorkDir dir;
    WriteFileBytes("target", kOld);
    const std::string content = row.longer ? kLonger : kShorter;
    const int status = InChild([&] {
        InPlace inPlace(row.step, row.on, row.nth, 0, [] { raise(SIGKILL); });
        platform::ScopedFileSystem scope(inPlace.faulty);
        platform::ReplaceTextFile("target", content);
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::string left = ReadFileBytes("target");
    const bool whole = left == content || left == kOld;
    EXPECT_EQ(LoadCode("target"), whole ? 0 : platform::kTornFileCode);
    EXPECT_EQ(state.Notes(), whole ? 0 : 1);
    EXPECT_EQ(ReadFileBytes("target"), left) << "a load changes nothing";
}

INSTANTIATE_TEST_SUITE_P(Rows, RewriteInPlaceEnded, ::testing::ValuesIn(kEnds), RowName<EndRow>);

} // namespace
