#include "faulty_file_system_win32.h"
#include "platform/io_error.h"
#include "record_file_fixture.h"
#include "record_text.h"
#include "store/record_file.h"
#include "temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <windows.h>

// The record file on Windows: every failing step gives the system's own code.
namespace {

using Step = FaultyWin32FileSystem::Step;
namespace fs = std::filesystem;

TEST(RecordFileLoadFailureWin32, EveryStepRaisesItsCodeAndKeepsTheFile) {
    const std::string existing = RecordText("TRUE", {"a|~|b|~|pw|~|Home|~|;", "c|~|d|~|pw2|~|;",
                                                     kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow});
    const struct {
        const char* name;
        bool fileExists;
        Step step;
        int nth;
        DWORD code;
    } cases[] = {
        {"open existing", true, Step::Open, 1, ERROR_ACCESS_DENIED},
        {"open existing, held by another program", true, Step::Open, 1, ERROR_SHARING_VIOLATION},
        {"open existing, no handles", true, Step::Open, 1, ERROR_TOO_MANY_OPEN_FILES},
        {"size", true, Step::Size, 1, ERROR_INVALID_FUNCTION},
        {"first read", true, Step::Read, 1, ERROR_READ_FAULT},
        {"read after the flag line", true, Step::Read, 2, ERROR_LOCK_VIOLATION},
        {"close", true, Step::Close, 1, ERROR_INVALID_HANDLE},
        {"create default", false, Step::Open, 2, ERROR_WRITE_PROTECT},
        {"write default", false, Step::Write, 1, ERROR_DISK_FULL},
        {"close default", false, Step::Close, 1, ERROR_NETNAME_DELETED},
        {"reopen default", false, Step::Open, 3, ERROR_TOO_MANY_OPEN_FILES},
    };
    for (const auto& c : cases) {
        TempWorkDir dir;
        if (c.fileExists) {
            WriteFileBytes("Password.Txt", existing);
        }
        Table table;
        FaultyWin32FileSystem faulty;
        faulty.readLimit = 12; // the flag line comes in a read of its own
        faulty.FailAt(c.step, c.nth, c.code);
        {
            platform::ScopedWin32FileSystem scope(faulty);
            try {
                store::LoadRecordFile(table);
                ADD_FAILURE() << c.name << ": no error";
            } catch (const platform::IoError& e) {
                EXPECT_EQ(e.Code(), static_cast<int>(c.code)) << c.name;
                EXPECT_EQ(e.what(), platform::IoErrorMessage(e.Code())) << c.name;
            }
        }
        EXPECT_EQ(faulty.OpenHandles(), 0) << c.name;
        EXPECT_EQ(table.MaskFromFile(), store::kMaskFalse) << c.name;
        if (c.fileExists) {
            EXPECT_EQ(ReadFileBytes("Password.Txt"), existing) << c.name;
        } else if (c.step == Step::Open && c.nth == 3) {
            EXPECT_EQ(ReadFileBytes("Password.Txt"), store::DefaultRecordFile()) << c.name;
        } else {
            EXPECT_EQ(dir.Listing(), "") << c.name << ": no partial default file";
        }
    }
}

TEST(RecordFileSaveFailureWin32, EveryStepKeepsTheOldFileAndLeavesNothingBehind) {
    const struct {
        const char* name;
        Step step;
        int nth;
        DWORD code;
    } cases[] = {
        {"attributes", Step::Attributes, 1, ERROR_ACCESS_DENIED},
        {"open for writing, held", Step::Open, 1, ERROR_SHARING_VIOLATION},
        {"temporary file", Step::Open, 2, ERROR_TOO_MANY_OPEN_FILES},
        {"write", Step::Write, 1, ERROR_DISK_FULL},
        {"flush", Step::Flush, 1, ERROR_WRITE_FAULT},
        {"close", Step::Close, 2, ERROR_NETNAME_DELETED},
        {"move", Step::Move, 1, ERROR_ACCESS_DENIED},
    };
    for (const auto& c : cases) {
        TempWorkDir dir;
        const std::string old = RecordText(
            "TRUE", {"s|~|n|~|plain|~|;", kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow});
        WriteFileBytes("Password.Txt", old);
        Table table;
        store::LoadRecordFile(table);
        table.SetService(1, "changed");
        FaultyWin32FileSystem faulty;
        faulty.FailAt(c.step, c.nth, c.code);
        {
            platform::ScopedWin32FileSystem scope(faulty);
            try {
                store::SaveRecordFile(table);
                ADD_FAILURE() << c.name << ": no error";
            } catch (const platform::IoError& e) {
                EXPECT_EQ(e.Code(), static_cast<int>(c.code)) << c.name;
            }
        }
        EXPECT_EQ(ReadFileBytes("Password.Txt"), old) << c.name;
        EXPECT_EQ(dir.Listing(), "Password.Txt") << c.name;
        EXPECT_EQ(table.PasswordText(1), "plain") << c.name;
        EXPECT_TRUE(table.MaskFlag()) << c.name;
        store::SaveRecordFile(table);
        EXPECT_EQ(ReadFileBytes("Password.Txt").substr(0, 13), "TRUE\r\nchanged") << c.name;
    }
}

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
        EXPECT_STREQ(e.what(), "File access denied");
    }
    EXPECT_EQ(ReadFileBytes("Password.Txt"), old);
    EXPECT_EQ(dir.Listing(), "Password.Txt");
    SetFileAttributesA("Password.Txt", FILE_ATTRIBUTE_NORMAL);
}

TEST_F(RecordFileTest, DirectoryNamedPasswordTxtIsAccessDenied) {
    fs::create_directory("Password.Txt");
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
            EXPECT_STREQ(e.what(), "I/O error 32");
        }
    }
    CloseHandle(other);
    EXPECT_EQ(ReadFileBytes("Password.Txt"), old);
    EXPECT_EQ(dir.Listing(), "Password.Txt");
}

} // namespace
