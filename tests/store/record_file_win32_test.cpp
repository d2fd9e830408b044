#include "faulty_file_system_win32.h"
#include "platform/io_error.h"
#include "record_file_fixture.h"
#include "record_text.h"
#include "row_names.h"
#include "store/record_file.h"
#include "temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <windows.h>

// The record file on Windows: every failing step gives the system's own code.
namespace {

using Step = FaultyWin32FileSystem::Step;
namespace fs = std::filesystem;

// --- the real file system ------------------------------------------------

TEST_F(RecordFileTest, ReadOnlyAttributeLoadsButSaveIsAccessDenied) {
    const std::string old = RecordText(
        "FALSE", {"s|~|n|~|p|~|;", kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow});
    WriteFileBytes("Password.Txt", old);
    ASSERT_TRUE(SetFileAttributesA("Password.Txt", FILE_ATTRIBUTE_READONLY));
    store::LoadRecordFile(table);
    EXPECT_EQ(table.Service(1), "s");
    table.SetService(1, "changed");
    try {
        store::SaveRecordFile(table);
        ADD_FAILURE() << "no error";
    } catch (const platform::IoError& e) {
        EXPECT_EQ(e.Code(), 5);
    }
    EXPECT_EQ(ReadFileBytes("Password.Txt"), old);
    EXPECT_EQ(dir.Listing(), "Password.Txt");
    SetFileAttributesA("Password.Txt", FILE_ATTRIBUTE_NORMAL);
}

TEST_F(RecordFileTest, DirectoryNamedPasswordTxtIsAccessDenied) {
    fs::create_directory("Password.Txt");
    // The list has one element type, so this loop needs the two functions to keep the same
    // signature. Opening a directory like a file gives ERROR_ACCESS_DENIED, and neither function
    // may replace or fill the directory.
    for (auto action : {&store::LoadRecordFile, &store::SaveRecordFile}) {
        try {
            action(table);
            ADD_FAILURE() << "no error";
        } catch (const platform::IoError& e) {
            EXPECT_EQ(e.Code(), 5);
        }
    }
    EXPECT_TRUE(fs::is_directory("Password.Txt"));
    EXPECT_TRUE(fs::is_empty("Password.Txt"));
}

TEST_F(RecordFileTest, RecordFileHeldByAnotherProgram) {
    const std::string old = kClearedFile;
    WriteFileBytes("Password.Txt", old);
    HANDLE other = CreateFileA("Password.Txt", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    for (auto action : {&store::LoadRecordFile, &store::SaveRecordFile}) {
        try {
            action(table);
            ADD_FAILURE() << "no error";
        } catch (const platform::IoError& e) {
            EXPECT_EQ(e.Code(), 32);
        }
    }
    CloseHandle(other);
    EXPECT_EQ(ReadFileBytes("Password.Txt"), old);
    // The load failed, so the save kept the old file before it was refused.
    EXPECT_EQ(ReadFileBytes("Password.Txt.unread"), old);
    EXPECT_EQ(dir.Listing(), "Password.Txt Password.Txt.unread");
}

// Two copies starting at once in a folder without the file: the one that
// loses the race to create it loads the file the other one made.
TEST(StartWithoutFileWin32, TheCopyThatLosesTheRaceToCreateLoadsTheOthersFile) {
    TempWorkDir dir;
    const std::string theirs = RecordText(
        "FALSE", {"s|~|n|~|theirs|~|;", kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow});
    FaultyWin32FileSystem faulty;
    // The hook plays the other copy: its file appears after the load found none and just before
    // the default is moved into place. The move must not overwrite it. The test for the file keeps
    // the hook from writing it again on a later move.
    faulty.beforeCall = [&](Step step) {
        if (step == Step::Move && !fs::exists("Password.Txt")) {
            WriteFileBytes("Password.Txt", theirs);
        }
    };
    Table table;
    {
        platform::ScopedWin32FileSystem scope(faulty);
        store::LoadRecordFile(table);
    }
    EXPECT_EQ(table.PasswordText(1), "theirs");
    EXPECT_EQ(ReadFileBytes("Password.Txt"), theirs);
    EXPECT_EQ(dir.Listing(), "Password.Txt");
    EXPECT_FALSE(table.OldFileUnread());
}

// One of the two copies below: says it is ready, waits for the start, then
// loads. Run only as a child of the test that follows.
TEST(StartWithoutFileWin32, DISABLED_OneCopyStarting) {
    // The parent passes the base name in the environment; r and g are added for the semaphore and
    // the event. A failed assertion or an exception gives this process a non-zero exit code, by
    // which the parent learns of it.
    const char* name = std::getenv("QUILLET_RACE");
    ASSERT_NE(name, nullptr);
    HANDLE ready = OpenSemaphoreA(SEMAPHORE_MODIFY_STATE, FALSE, (std::string(name) + "r").c_str());
    HANDLE go = OpenEventA(SYNCHRONIZE, FALSE, (std::string(name) + "g").c_str());
    ASSERT_TRUE(ready != nullptr && go != nullptr);
    // Has to come before the wait, or parent and child would wait for each other.
    ReleaseSemaphore(ready, 1, nullptr);
    WaitForSingleObject(go, INFINITE);
    Table table;
    store::LoadRecordFile(table);
    CloseHandle(ready);
    CloseHandle(go);
}

// The same with two processes on the real file system: started at the very
// same moment in a folder without the file, both come up without an error.
TEST(StartWithoutFileWin32, TwoCopiesStartingAtOnceBothLoad) {
    char self[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(nullptr, self, MAX_PATH), 0u);
    std::string command = std::string("\"") + self +
                          "\" --gtest_filter=StartWithoutFileWin32.DISABLED_OneCopyStarting "
                          "--gtest_also_run_disabled_tests --gtest_brief=1";
    // The children's own reports go nowhere; their exit codes tell.
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE nowhere = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 &inherited, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(nowhere, INVALID_HANDLE_VALUE);
    // How the two loads interleave is left to the system, so the race is run 15 times, each in a
    // new folder. The process id and the round keep the object names apart from those of other
    // runs.
    for (int round = 0; round < 15; ++round) {
        TempWorkDir dir;
        const std::string name =
            "quillet-race-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(round);
        HANDLE ready = CreateSemaphoreA(nullptr, 0, 2, (name + "r").c_str());
        // A manual-reset event, so one SetEvent frees both children; an auto-reset event would let
        // one through and leave the other waiting.
        HANDLE go = CreateEventA(nullptr, TRUE, FALSE, (name + "g").c_str());
        ASSERT_TRUE(ready != nullptr && go != nullptr);
        // CreateProcessA is given no environment block, so the children inherit this one, and the
        // variable must be set before they start.
        SetEnvironmentVariableA("QUILLET_RACE", name.c_str());
        PROCESS_INFORMATION children[2]{};
        for (auto& child : children) {
            STARTUPINFOA startup{};
            startup.cb = sizeof startup;
            startup.dwFlags = STARTF_USESTDHANDLES;
            startup.hStdOutput = startup.hStdError = nowhere;
            std::string line = command;
            ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                       dir.Path().c_str(), &startup, &child));
        }
        // Waits once per child, so the event is set when both have finished starting up and the
        // loads begin close together.
        for (int n = 0; n < 2; ++n) {
            ASSERT_EQ(WaitForSingleObject(ready, 60000), WAIT_OBJECT_0);
        }
        SetEvent(go);
        for (auto& child : children) {
            WaitForSingleObject(child.hProcess, 60000);
            // Starts as a failure in case the exit code cannot be had. A child still running after
            // 60 seconds gives STILL_ACTIVE, 259, which fails the check as well.
            DWORD code = 1;
            GetExitCodeProcess(child.hProcess, &code);
            EXPECT_EQ(code, 0u) << "round " << round;
            CloseHandle(child.hProcess);
            CloseHandle(child.hThread);
        }
        CloseHandle(ready);
        CloseHandle(go);
        EXPECT_EQ(ReadFileBytes("Password.Txt"), store::DefaultRecordFile());
        EXPECT_EQ(dir.Listing(), "Password.Txt");
    }
    SetEnvironmentVariableA("QUILLET_RACE", nullptr);
    CloseHandle(nowhere);
}

} // namespace
