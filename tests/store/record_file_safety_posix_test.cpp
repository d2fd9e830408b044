// The record file off the happy path on POSIX: the start copes with links
// and with two copies racing to create the file.
#include "faulty_file_system_posix.h"
#include "platform/io_error.h"
#include "platform/rewrite_note.h"
#include "platform/text_file.h"
#include "record_file_safety_fixture.h"
#include "record_text.h"
#include "store/plain_entry_table.h"
#include "store/record_file.h"
#include "temp_dir.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Step = FaultyFileSystem::Step;
namespace fs = std::filesystem;

TEST(StartWithoutFile, ADanglingLinkGetsItsTargetCreatedAndStaysALink) {
    TempWorkDir dir;
    fs::create_directory("vault");
    fs::create_symlink("vault/passwords", "Password.Txt");
    MaskingTable table;
    store::LoadRecordFile(table);
    EXPECT_TRUE(fs::is_symlink("Password.Txt"));
    EXPECT_EQ(ReadFileBytes("vault/passwords"), store::DefaultRecordFile());
    store::SaveRecordFile(table);
    EXPECT_TRUE(fs::is_symlink("Password.Txt"));
    EXPECT_EQ(ReadFileBytes("vault/passwords").substr(0, 7), "FALSE\r\n");
}

TEST(StartWithoutFile, TheCopyThatLosesTheRaceToCreateLoadsTheOthersFile) {
    for (const bool nameless : {true, false}) {
        TempWorkDir dir;
        FaultyFileSystem faulty;
        faulty.withoutTmpfile = !nameless;
        const Step creating = nameless ? Step::LinkOpenFile : Step::Open;
        faulty.beforeCall = [&](Step step) {
            if (step == creating && !fs::exists("Password.Txt")) {
                WriteFileBytes("Password.Txt", kHeld);
            }
        };
        MaskingTable table;
        {
            platform::ScopedFileSystem scope(faulty);
            EXPECT_EQ(LoadCode(table), 0) << "nameless " << nameless;
        }
        EXPECT_EQ(table.PlainPassword(2), "hunter2");
        EXPECT_EQ(ReadFileBytes("Password.Txt"), kHeld);
        EXPECT_FALSE(table.OldFileUnread());
    }
}

// The same on the real file system: two copies started at the very same
// moment in a directory without the file both come up without an error.
TEST(StartWithoutFile, TwoCopiesStartingAtOnceBothLoad) {
    for (int round = 0; round < 300; ++round) {
        TempWorkDir dir;
        int gate[2];
        ASSERT_EQ(pipe(gate), 0);
        pid_t children[2];
        for (pid_t& child : children) {
            child = fork();
            if (child == 0) {
                close(gate[1]);
                char go;
                (void)!read(gate[0], &go, 1);
                MaskingTable table;
                _exit(LoadCode(table) == 0 ? 0 : 1);
            }
        }
        close(gate[0]);
        close(gate[1]); // both start now
        for (const pid_t child : children) {
            int status = 0;
            waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
        }
        EXPECT_EQ(ReadFileBytes("Password.Txt"), store::DefaultRecordFile());
        EXPECT_EQ(dir.Listing(), "Password.Txt");
    }
}

// A rewrite in place that kill -9 cut short: the new rows, then what was
// left of the old file. The next start reports it as a file it cannot read,
// loads none of it, and the first save keeps it beside the new file.
TEST(StartAfterATornRewrite, IsReportedAndTheTornFileKept) {
    TempWorkDir dir;
    const std::string old = kHeld + std::string(200, 'o');
    const std::string meant = RecordText(
        "FALSE", {"mail|~|me|~|new|~|;", kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow});
    const std::string torn = meant + old.substr(meant.size());
    WriteFileBytes("Password.Txt", torn);
    const std::string folder = std::string(std::getenv("XDG_STATE_HOME")) + "/quillet";
    fs::create_directories(folder);
    const std::string fullName = fs::current_path().string() + "/Password.Txt";
    const std::string note = folder + "/" + platform::RewriteNoteName(fullName);
    WriteFileBytes(
        note, platform::FormatRewriteNote(platform::MakeRewriteNote(fullName, "salt", old, meant)));
    MaskingTable table;
    EXPECT_EQ(LoadCode(table), platform::kTornFileCode);
    EXPECT_EQ(table.Service(1), "") << "nothing of a torn file is loaded";
    EXPECT_TRUE(table.OldFileUnread());
    table.SetService(1, "typed");
    store::SaveRecordFile(table);
    EXPECT_EQ(ReadFileBytes("Password.Txt.unread"), torn);
    EXPECT_EQ(ReadFileBytes("Password.Txt").substr(0, 12), "FALSE\r\ntyped");
    EXPECT_FALSE(fs::exists(note)) << "the saved file is whole";
    MaskingTable next;
    EXPECT_EQ(LoadCode(next), 0);
}

} // namespace
