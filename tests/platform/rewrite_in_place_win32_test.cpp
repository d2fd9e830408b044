// The rewrite in place on Windows against a full disk and each failed step,
// and the note a start checks. Nothing ends a Windows save part-way and
// still runs code; an end that runs none (End task) is the torn file that
// the note's check refuses.
#include "faulty_file_system_win32.h"
#include "platform/io_error.h"
#include "platform/rewrite_note.h"
#include "platform/text_file.h"
#include "row_names.h"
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

const std::string kOld = std::string(4600, 'o');
const std::string kLonger = std::string(9000, 'n');
const std::string kShorter = "the new content";

int CodeOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const platform::IoError& e) {
        return e.Code();
    }
    return 0;
}

int LoadCode(platform::Win32FileSystem& fs, const std::string& path) {
    platform::ScopedWin32FileSystem scope(fs);
    return CodeOf([&] {
        platform::TextFileReader reader;
        reader.OpenExisting(path);
        reader.ReadLine();
        reader.Close();
    });
}

// A local application data folder of the test's own, beside its work.
struct StateHome {
    std::string path;
    StateHome() {
        char base[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, base);
        path = std::string(base) + "quillet-state-" + std::to_string(GetCurrentProcessId()) + "-" +
               std::to_string(GetTickCount());
        fs::create_directory(path);
    }
    ~StateHome() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    int Notes() const {
        int notes = 0;
        if (fs::is_directory(path + "\\Quillet")) {
            for (const auto& entry : fs::directory_iterator(path + "\\Quillet")) {
                notes += entry.path().extension() == ".note" ? 1 : 0;
            }
        }
        return notes;
    }
};

// The folder refuses the temporary file, so the save rewrites in place; then
// the `nth` call of `step` on `on` fails with `code`.
struct InPlace {
    FaultyWin32FileSystem faulty;
    explicit InPlace(const StateHome& state) {
        faulty.localAppData = state.path;
        faulty.FailAt(Step::Open, On::Temporary, ERROR_ACCESS_DENIED);
    }
    InPlace(const StateHome& state, Step step, On on, int nth, DWORD code) : InPlace(state) {
        faulty.FailAt(step, on, code, nth);
    }
};

struct FailedStepRow {
    const char* name;
    Step step;
    On on;
    int nth;
    DWORD code;
    bool longer;
    bool oldKept;
};

// The file's truncate makes a longer content's new length, or cuts a
// shorter one.
const FailedStepRow kFailedSteps[] = {
    {"full_disk_at_the_new_length", Step::Truncate, On::File, 1, ERROR_DISK_FULL, true, true},
    {"failed_overwrite_puts_the_old_back", Step::Write, On::File, 1, ERROR_DISK_FULL, true, true},
    {"failed_overwrite_of_a_shorter", Step::Write, On::File, 1, ERROR_DISK_FULL, false, true},
    {"failed_cut_puts_the_old_back", Step::Truncate, On::File, 1, ERROR_LOCK_VIOLATION, false,
     true},
    {"failed_seek", Step::Seek, On::File, 1, ERROR_INVALID_HANDLE, true, true},
    {"failed_flush", Step::Flush, On::File, 1, ERROR_DISK_FULL, true, false},
    {"no_local_application_data", Step::LocalAppData, On::StateFolder, 1, ERROR_PATH_NOT_FOUND,
     true, true},
    {"no_state_folder", Step::CreateFolder, On::StateFolder, 1, ERROR_ACCESS_DENIED, true, true},
    {"note_not_made", Step::Open, On::Note, 1, ERROR_DISK_FULL, true, true},
    {"note_not_written", Step::Write, On::Note, 1, ERROR_DISK_FULL, true, true},
    {"note_not_flushed", Step::Flush, On::Note, 1, ERROR_DISK_FULL, true, true},
    {"note_not_named", Step::Move, On::Note, 1, ERROR_DISK_FULL, true, true},
    {"old_content_unread", Step::Read, On::File, 1, ERROR_LOCK_VIOLATION, true, true},
};

class RewriteInPlaceWin32FailedStep : public ::testing::TestWithParam<FailedStepRow> {};

TEST_P(RewriteInPlaceWin32FailedStep, RaisesItsCodeAndLosesNothing) {
    const FailedStepRow& row = GetParam();
    StateHome state;
    TempWorkDir dir;
    WriteFileBytes("target", kOld);
    const std::string content = row.longer ? kLonger : kShorter;
    InPlace inPlace(state, row.step, row.on, row.nth, row.code);
    {
        platform::ScopedWin32FileSystem scope(inPlace.faulty);
        EXPECT_EQ(CodeOf([&] { platform::ReplaceTextFile("target", content); }),
                  static_cast<int>(row.code));
    }
    EXPECT_EQ(ReadFileBytes("target"), row.oldKept ? kOld : content);
    EXPECT_EQ(dir.Listing(), "target");
    EXPECT_EQ(inPlace.faulty.OpenHandles(), 0);
    EXPECT_EQ(state.Notes(), row.oldKept ? 0 : 1);
    EXPECT_EQ(LoadCode(inPlace.faulty, "target"), 0);
    EXPECT_EQ(state.Notes(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, RewriteInPlaceWin32FailedStep, ::testing::ValuesIn(kFailedSteps),
                         RowName<FailedStepRow>);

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
