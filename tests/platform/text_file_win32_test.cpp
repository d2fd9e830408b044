/*
 * Drives platform::ReplaceTextFile, CreateTextFile and TextFileReader and checks which Windows
 * error code comes out and what is left on disk. In the first part a FaultyWin32FileSystem is
 * given a fault through FailAt, or a size limit, and is put in place by a ScopedWin32FileSystem;
 * the call under test then has to run while that scope lives. The second part provokes errors with
 * real directories, attributes, open handles and a full drive. Bare names such as "target" resolve
 * inside a TempWorkDir, which therefore has to be made before the first file.
 */
#include "faulty_file_system_win32.h"
#include "owner_only.h"
#include "platform/io_error.h"
#include "platform/owner_only_win32.h"
#include "platform/text_file.h"
#include "row_names.h"
#include "temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sddl.h>
#include <string>
#include <vector>
#include <windows.h>

// The Windows-only cases of the file layer: the system's own error codes,
// through the seam and on the real file system under Wine.
namespace {

using Step = FaultyWin32FileSystem::Step;
namespace fs = std::filesystem;

// ADD_FAILURE does not throw, so a missing error is recorded and the caller's later checks still
// run. Callers pass plain Win32 numbers: 3 path not found, 5 access denied, 32 sharing violation,
// 112 disk full.
void ExpectRefused(const std::string& path, int code, const std::string& content = "new") {
    try {
        platform::ReplaceTextFile(path, content);
        ADD_FAILURE() << "no error for " << path;
    } catch (const platform::IoError& e) {
        EXPECT_EQ(e.Code(), code) << path;
    }
}

// Another program's handle on a file, opened with nothing shared.
class Holder {
public:
    // OPEN_EXISTING never creates the file, so it must be there already. A share of 0 makes other
    // opens fail while the handle lives.
    explicit Holder(const std::string& path, DWORD share = 0)
        : file_(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~Holder() {
        // CreateFileA reports failure with INVALID_HANDLE_VALUE, not null, so that is the value to
        // test for.
        if (file_ != INVALID_HANDLE_VALUE) {
            CloseHandle(file_);
        }
    }
    // A copy would close the same handle twice.
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    // Asked before a test relies on the lock: without a handle, nothing would be held.
    bool Holds() const { return file_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE file_;
};

// Gives the DACL as SDDL text, so that two of them can be compared as strings; "?" stands for a
// failure at any step.
std::string DaclText(const std::string& path) {
    DWORD needed = 0;
    // With no buffer this call fails on purpose and only stores the size it needs.
    GetFileSecurityA(path.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
    std::vector<unsigned char> descriptor(needed);
    char* text = nullptr;
    // Zero means that even the size could not be had. The order matters: the conversion may only
    // see a descriptor that the second call has filled.
    if (needed == 0 ||
        !GetFileSecurityA(path.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(), needed,
                          &needed) ||
        !ConvertSecurityDescriptorToStringSecurityDescriptorA(
            descriptor.data(), SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr)) {
        return "?";
    }
    // The system allocated the text, so it is copied first and then released with LocalFree.
    std::string result = text;
    LocalFree(text);
    return result;
}

// --- the seam ------------------------------------------------------------

struct ReadFailureRow {
    const char* name;
    Step step;
    // Together with nth this picks the call that fails: the nth call of the step on this kind of
    // file, counted from 1.
    On on;
    int nth;
    DWORD code;
};

// The reader opens the file twice, once to examine it and once to read it, so Open and Type have a
// row for each time. The size and the reads belong to the second handle.
const ReadFailureRow kReadFailures[] = {
    {"OpenHeldByAnotherProgram", Step::Open, On::File, 1, ERROR_SHARING_VIOLATION},
    {"OpenNoHandles", Step::Open, On::File, 1, ERROR_TOO_MANY_OPEN_FILES},
    {"TypeExamined", Step::Type, On::File, 1, ERROR_INVALID_HANDLE},
    {"OpenForReading", Step::Open, On::File, 2, ERROR_SHARING_VIOLATION},
    {"TypeOpened", Step::Type, On::File, 2, ERROR_INVALID_HANDLE},
    {"Size", Step::Size, On::File, 1, ERROR_INVALID_FUNCTION},
    {"FirstRead", Step::Read, On::File, 1, ERROR_READ_FAULT},
    {"SecondRead", Step::Read, On::File, 2, ERROR_LOCK_VIOLATION},
    // The first close lets go of the examining handle, which read nothing.
    {"Close", Step::Close, On::File, 2, ERROR_INVALID_HANDLE},
};

class TextFileReaderWin32Failure : public ::testing::TestWithParam<ReadFailureRow> {};

TEST_P(TextFileReaderWin32Failure, RaisesTheSystemsCode) {
    const ReadFailureRow& c = GetParam();
    TempWorkDir dir;
    WriteFileBytes("f", "a\r\nb\r\n");
    FaultyWin32FileSystem faulty;
    // The file has six bytes. With at most three to a read, the first read ends after "a\r\n" and
    // the second line needs another one, which is what makes the SecondRead row reachable.
    faulty.readLimit = 3;
    faulty.FailAt(c.step, c.on, c.code, c.nth);
    platform::ScopedWin32FileSystem scope(faulty);
    try {
        // Declared inside the try block, so an exception destroys the reader before the open
        // handles are counted below.
        platform::TextFileReader reader;
        // A false return, meaning no such file, also ends at the failure below: each row has to
        // raise an error.
        if (reader.OpenExisting("f")) {
            reader.ReadLine();
            reader.ReadLine();
            reader.Close();
        }
        ADD_FAILURE() << "no error";
    } catch (const platform::IoError& e) {
        EXPECT_EQ(e.Code(), static_cast<int>(c.code));
    }
    EXPECT_EQ(faulty.OpenHandles(), 0) << "every handle let go";
}

INSTANTIATE_TEST_SUITE_P(Steps, TextFileReaderWin32Failure, ::testing::ValuesIn(kReadFailures),
                         RowName<ReadFailureRow>);

// Has no name of its own; StepCaseName builds one from the four fields.
struct SaveFailure {
    Step step;
    On on;
    int nth;
    DWORD code;
};

class ReplaceTextFileWin32Faults : public ::testing::TestWithParam<SaveFailure> {};

TEST_P(ReplaceTextFileWin32Faults, OldFileUntouchedAndNothingLeftBehind) {
    const SaveFailure failure = GetParam();
    TempWorkDir dir;
    WriteFileBytes("target", "old content");
    FaultyWin32FileSystem faulty;
    faulty.FailAt(failure.step, failure.on, failure.code, failure.nth);
    {
        // The inner block ends the scope before the directory is looked at, so the checks below
        // run with the double no longer in place.
        platform::ScopedWin32FileSystem scope(faulty);
        try {
            platform::ReplaceTextFile("target", "new content");
            // Unlike ADD_FAILURE this leaves the test at once; the scope is still undone on the
            // way out.
            FAIL() << "no error";
        } catch (const platform::IoError& e) {
            EXPECT_EQ(e.Code(), static_cast<int>(failure.code));
        }
    }
    EXPECT_EQ(ReadFileBytes("target"), "old content");
    // A temporary left behind would show up here as a second name.
    EXPECT_EQ(dir.Listing(), "target");
    EXPECT_EQ(faulty.OpenHandles(), 0) << "every handle let go";
}

// GoogleTest wants unique names of letters, digits and underscores. The code has to be part of it:
// the two Attributes rows differ in nothing else and end in "1_5" and "1_3".
std::string StepCaseName(const ::testing::TestParamInfo<SaveFailure>& info) {
    return std::string(StepName(info.param.step)) + RoleName(info.param.on) +
           std::to_string(info.param.nth) + "_" + std::to_string(info.param.code);
}

// The target's first open examines it, its second checks that it may be
// written; their closes let go of handles that wrote nothing, and are not
// checked. The temporary's delete mark is set, then taken back.
INSTANTIATE_TEST_SUITE_P(
    EveryStep, ReplaceTextFileWin32Faults,
    ::testing::Values(SaveFailure{Step::Open, On::File, 1, ERROR_TOO_MANY_OPEN_FILES},
                      SaveFailure{Step::Type, On::File, 1, ERROR_INVALID_HANDLE},
                      SaveFailure{Step::Attributes, On::File, 1, ERROR_ACCESS_DENIED},
                      SaveFailure{Step::Attributes, On::File, 1, ERROR_PATH_NOT_FOUND},
                      SaveFailure{Step::OpenToWrite, On::File, 1, ERROR_SHARING_VIOLATION},
                      SaveFailure{Step::OpenToWrite, On::File, 1, ERROR_ACCESS_DENIED},
                      SaveFailure{Step::Open, On::Temporary, 1, ERROR_TOO_MANY_OPEN_FILES},
                      SaveFailure{Step::Open, On::Temporary, 1, ERROR_WRITE_PROTECT},
                      SaveFailure{Step::Write, On::Temporary, 1, ERROR_DISK_FULL},
                      SaveFailure{Step::Write, On::Temporary, 1, ERROR_HANDLE_DISK_FULL},
                      SaveFailure{Step::Flush, On::Temporary, 1, ERROR_WRITE_FAULT},
                      SaveFailure{Step::SetDeleteOnClose, On::Temporary, 2,
                                  ERROR_INVALID_PARAMETER},
                      SaveFailure{Step::Close, On::Temporary, 1, ERROR_NETNAME_DELETED},
                      // An open handle's refusals are tried
                      // again (save_in_place_win32_test.cpp).
                      SaveFailure{Step::Move, On::File, 1, ERROR_WRITE_PROTECT},
                      SaveFailure{Step::Move, On::File, 1, ERROR_NOT_SAME_DEVICE}),
    StepCaseName);

TEST(ReplaceTextFileWin32, TakenTemporaryNameIsSkipped) {
    TempWorkDir dir;
    FaultyWin32FileSystem faulty;
    // Only the first open of a temporary fails, as if the name were taken. The save has to go on
    // to a second open, hence the count of 2 below.
    faulty.FailAt(Step::Open, On::Temporary, ERROR_FILE_EXISTS);
    platform::ScopedWin32FileSystem scope(faulty);
    platform::ReplaceTextFile("target", "new");
    EXPECT_EQ(ReadFileBytes("target"), "new");
    EXPECT_EQ(faulty.Calls(Step::Open, On::Temporary), 2);
    EXPECT_EQ(dir.Listing(), "target");
}

TEST(ReplaceTextFileWin32, ShortWritesStillWriteEverything) {
    TempWorkDir dir;
    FaultyWin32FileSystem faulty;
    faulty.writeLimit = 4093;
    platform::ScopedWin32FileSystem scope(faulty);
    // 300000 bytes at 4093 a write take at least 74 writes, the last of 1211 bytes. A save that
    // took one short write for the whole would lose the rest.
    const std::string content(300000, 'q');
    platform::ReplaceTextFile("target", content);
    EXPECT_EQ(ReadFileBytes("target"), content);
}

TEST(CreateTextFileWin32, FailedStepLeavesNoFile) {
    // The move is counted under the file, the other steps under the temporary.
    const std::pair<Step, On> steps[] = {{Step::Write, On::Temporary},
                                         {Step::Flush, On::Temporary},
                                         {Step::Close, On::Temporary},
                                         {Step::Move, On::File}};
    for (const auto& [step, on] : steps) {
        // A new directory and a new double for each step, so neither a leftover nor an armed fault
        // reaches the next round.
        TempWorkDir dir;
        FaultyWin32FileSystem faulty;
        faulty.FailAt(step, on, ERROR_DISK_FULL);
        platform::ScopedWin32FileSystem scope(faulty);
        EXPECT_THROW(platform::CreateTextFile("f", "abc"), platform::IoError) << StepName(step);
        // Nothing existed before, so an empty listing shows that both the file and its temporary
        // are gone.
        EXPECT_EQ(dir.Listing(), "") << StepName(step);
    }
}

// --- the real file system --------------------------------------------------

TEST(ReplaceTextFileWin32, NewFileIsForTheOwnerOnly) {
    TempWorkDir dir;
    platform::ReplaceTextFile("target", "x");
    EXPECT_TRUE(IsOwnerOnly("target"));
    // Saved again, it stays so.
    platform::ReplaceTextFile("target", "y");
    EXPECT_TRUE(IsOwnerOnly("target"));
    platform::CreateTextFile("created", "x");
    EXPECT_TRUE(IsOwnerOnly("created"));
}

TEST(ReplaceTextFileWin32, OldFileKeepsItsDaclAndAttributes) {
    TempWorkDir dir;
    WriteFileBytes("target", "old");
    ASSERT_TRUE(SetFileAttributesA("target", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    // Taken before the save, to have the old file's DACL for comparison.
    const std::string dacl = DaclText("target");
    platform::ReplaceTextFile("target", "new");
    EXPECT_EQ(ReadFileBytes("target"), "new");
    if (platform::UnderWine()) {
        // Wine's DACLs are the Unix mode, which only owner-only keeps from
        // widening (save_in_place_win32_test.cpp has the mode table).
        EXPECT_TRUE(IsOwnerOnly("target"));
    } else {
        EXPECT_EQ(DaclText("target"), dacl);
    }
    EXPECT_NE(GetFileAttributesA("target") & FILE_ATTRIBUTE_HIDDEN, 0u);
}

TEST(ReplaceTextFileWin32, ReadOnlyAttributeRefusedBeforeAnythingIsWritten) {
    TempWorkDir dir;
    WriteFileBytes("target", "old");
    ASSERT_TRUE(SetFileAttributesA("target", FILE_ATTRIBUTE_READONLY));
    // No fault is armed here; the double only counts the calls.
    FaultyWin32FileSystem counting;
    {
        platform::ScopedWin32FileSystem scope(counting);
        ExpectRefused("target", 5);
    }
    // Only the open that examines it, which asks for no access.
    EXPECT_EQ(counting.Calls(Step::Open), 1);
    EXPECT_EQ(ReadFileBytes("target"), "old");
    EXPECT_EQ(dir.Listing(), "target");
    // Windows does not delete a read-only file, so the attribute is cleared before the directory
    // is cleaned up.
    SetFileAttributesA("target", FILE_ATTRIBUTE_NORMAL);
}

TEST(ReplaceTextFileWin32, DirectoryRefused) {
    TempWorkDir dir;
    fs::create_directory("target");
    ExpectRefused("target", 5);
    EXPECT_TRUE(fs::is_directory("target"));
    EXPECT_EQ(dir.Listing(), "target");
}

TEST(ReplaceTextFileWin32, MissingDirectoryIsPathNotFound) {
    TempWorkDir dir;
    // Code 3 (path not found) has to stay apart from 2 (file not found), since it is the folder
    // that is missing.
    ExpectRefused("nowhere/target", 3);
    EXPECT_THROW(platform::CreateTextFile("nowhere/target", "x"), platform::IoError);
    try {
        platform::TextFileReader reader;
        reader.OpenExisting("nowhere\\target");
        ADD_FAILURE() << "a missing directory is not a missing file";
    } catch (const platform::IoError& e) {
        EXPECT_EQ(e.Code(), 3);
    }
}

// A holder that shares writes is no refusal: save_in_place_win32_test.cpp
// has a row for each way of sharing.
TEST(ReplaceTextFileWin32, FileHeldWithoutSharingIsSharingViolation) {
    // Sharing nothing and sharing only reads both shut out a writer, so the save gets 32 either
    // way.
    for (const DWORD share : {DWORD{0}, DWORD{FILE_SHARE_READ}}) {
        TempWorkDir dir;
        WriteFileBytes("target", "old");
        {
            Holder holder("target", share);
            ASSERT_TRUE(holder.Holds());
            ExpectRefused("target", 32);
            // The reader is tried only against the holder that shares nothing, as reading is what
            // the other one allows.
            if (share == 0) {
                platform::TextFileReader reader;
                try {
                    reader.OpenExisting("target");
                    ADD_FAILURE() << "read a file held without sharing";
                } catch (const platform::IoError& e) {
                    EXPECT_EQ(e.Code(), 32);
                }
            }
            EXPECT_EQ(dir.Listing(), "target") << share;
        }
        // Read only after the holder is gone, because its lock would stop this open as well.
        EXPECT_EQ(ReadFileBytes("target"), "old") << share;
    }
}

TEST(ReplaceTextFileWin32, ReadingSharesWithOtherPrograms) {
    TempWorkDir dir;
    WriteFileBytes("target", "a\r\nb\r\n");
    platform::TextFileReader reader;
    ASSERT_TRUE(reader.OpenExisting("target"));
    // Asks for reading and writing while the reader is open, which succeeds only if the reader's
    // handle shares both. It must itself share reading, as the reader already has that access.
    Holder writer("target", FILE_SHARE_READ | FILE_SHARE_WRITE);
    EXPECT_TRUE(writer.Holds());
    EXPECT_EQ(reader.ReadLine(), "a");
    reader.Close();
}

TEST(ReplaceTextFileWin32, FullDiskKeepsOldFile) {
    // The test script maps a small tmpfs as a drive when it can mount one.
    const char* drive = std::getenv("QUILLET_FULL_DRIVE");
    if (drive == nullptr || *drive == '\0') {
        GTEST_SKIP() << "no small drive given in QUILLET_FULL_DRIVE";
    }
    // The process id keeps runs that share the drive out of each other's folder.
    const std::string folder =
        std::string(drive) + "\\quillet-full-" + std::to_string(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << GetLastError();
    const std::string target = folder + "\\target";
    WriteFileBytes(target, "old");
    // One MiB (1 << 20 bytes) has to be more than the drive has free, or the save would succeed
    // and the test fail.
    ExpectRefused(target, 112, std::string(1 << 20, 'x'));
    EXPECT_EQ(ReadFileBytes(target), "old");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"target"});
    // With an error_code remove_all reports instead of throwing, so a failed cleanup does not fail
    // the test.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

} // namespace
