// The rewrite in place on Windows against a full disk and each failed step,
// and the note a start checks. Nothing ends a Windows save part-way and
// still runs code; an end that runs none (End task) is the torn file that
// the note's check refuses.
#include "faulty_seam.h"
#include "io_code.h"
#include "platform/io_error.h"
#include "platform/rewrite_note.h"
#include "platform/text_file.h"
#include "rewrite_contents.h"
#include "row_names.h"
#include "state_home.h"
#include "temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <windows.h>

namespace {

using Step = FaultyWin32FileSystem::Step;
namespace fs = std::filesystem;

using rewrite_contents::kLonger;
using rewrite_contents::kOld;
using rewrite_contents::kShorter;

int LoadCode(platform::Win32FileSystem& fs, const std::string& path) {
    platform::ScopedWin32FileSystem scope(fs);
    return CodeOf([&] {
        platform::TextFileReader reader;
        reader.OpenExisting(path);
        reader.ReadLine();
        reader.Close();
    });
}

// The folder refuses the temporary file, so the save rewrites in place.
struct InPlace {
    FaultyWin32FileSystem faulty;
    explicit InPlace(const StateHome& state) {
        state.Use(faulty);
        RefuseTemporaries(faulty);
    }
};

TEST(RewriteInPlaceWin32, SavesShorterAndLongerWhole) {
    for (const std::string& content : {kShorter, kLonger}) {
        StateHome state;
        TempWorkDir dir;
        WriteFileBytes("target", kOld);
        InPlace inPlace(state);
        platform::ScopedWin32FileSystem scope(inPlace.faulty);
        platform::ReplaceTextFile("target", content);
        EXPECT_EQ(ReadFileBytes("target"), content) << "no old byte after the new content";
        EXPECT_EQ(state.Notes(), 0);
    }
}

// A real full disk: the test script's small tmpfs as drive Q:, nearly
// filled, and a content that does not fit.
TEST(RewriteInPlaceWin32, ARealFullDiskRefusesTheSaveWithTheOldFileWhole) {
    const char* drive = std::getenv("QUILLET_FULL_DRIVE");
    if (drive == nullptr || *drive == '\0') {
        GTEST_SKIP() << "no small drive given in QUILLET_FULL_DRIVE";
    }
    StateHome state;
    const std::string folder =
        std::string(drive) + "\\quillet-in-place-" + std::to_string(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << GetLastError();
    const std::string target = folder + "\\target";
    WriteFileBytes(target, kOld);
    WriteFileBytes(folder + "\\filler", std::string(40 << 10, 'f'));
    InPlace inPlace(state);
    {
        platform::ScopedWin32FileSystem scope(inPlace.faulty);
        EXPECT_EQ(CodeOf([&] { platform::ReplaceTextFile(target, std::string(32 << 10, 'n')); }),
                  112);
    }
    EXPECT_EQ(ReadFileBytes(target), kOld);
    EXPECT_EQ(state.Notes(), 0);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

// A file that an end part-way left torn is refused at the next start (1392)
// until a whole save; a whole one, old or new, loads and the note goes.
TEST(RewriteInPlaceWin32, AStartRefusesAFileTheRewriteLeftTorn) {
    const std::string old = "FALSE\r\nold|~|me|~|hunter2, the longer|~|;\r\n";
    const std::string meant = "FALSE\r\nnew|~|me|~|swordfish|~|;\r\n";
    const struct {
        const char* name;
        std::string holds;
        int code;
    } rows[] = {{"new", meant, 0},
                {"old", old, 0},
                {"new_then_old_bytes", meant + old.substr(meant.size()), platform::kTornFileCode},
                {"cut_short", meant.substr(0, 10), platform::kTornFileCode}};
    for (const auto& row : rows) {
        StateHome state;
        TempWorkDir dir;
        WriteFileBytes("target", row.holds);
        char full[MAX_PATH] = {};
        GetFullPathNameA("target", MAX_PATH, full, nullptr);
        fs::create_directory(state.path + "\\Quillet");
        WriteFileBytes(
            state.path + "\\Quillet\\" + platform::RewriteNoteName(full),
            platform::FormatRewriteNote(platform::MakeRewriteNote(full, "salt", old, meant)));
        FaultyWin32FileSystem faulty;
        faulty.localAppData = state.path;
        EXPECT_EQ(LoadCode(faulty, "target"), row.code) << row.name;
        EXPECT_EQ(ReadFileBytes("target"), row.holds) << row.name;
        EXPECT_EQ(state.Notes(), row.code == 0 ? 0 : 1) << row.name;
        if (row.code != 0) {
            platform::ScopedWin32FileSystem scope(faulty);
            platform::ReplaceTextFile("target", meant);
            EXPECT_EQ(state.Notes(), 0) << row.name << ": a whole save ends the note";
        }
    }
}

} // namespace
