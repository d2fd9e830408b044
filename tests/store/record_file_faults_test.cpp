// Every failing step of a load and of a save of the record file raises the
// system's own code and loses nothing. One body for both systems; each
// system's table gives its steps and codes.
#include "faulty_seam.h"
#include "platform/io_error.h"
#include "record_file_fixture.h"
#include "record_text.h"
#include "row_names.h"
#include "store/record_file.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using Step = Faulty::Step;

// One way for a load to fail: the nth call of step on the file that on selects gives fault, and
// the load must then raise an IoError carrying raised.
struct LoadFailureRow {
    const char* name;
    bool fileExists;
    Step step;
    On on;
    int nth;
    SeamCode fault;
    // Equal to fault in the Windows rows. The POSIX rows expect errno values translated, several
    // to one number: EACCES and EROFS to 5, EMFILE and ENFILE to 4.
    int raised;
    // Whether the default file is made without a name first.
    bool nameless = false;
};

#ifdef _WIN32
// An existing file is opened twice, once to examine it and once to read it, so OpenForReading
// fails the second open. The default file is written under a temporary name and moved into place,
// which is why its write and close fail on On::Temporary but the move on On::File.
const LoadFailureRow kLoadFailures[] = {
    {"OpenExisting", true, Step::Open, On::File, 1, ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED},
    {"OpenExistingHeldByAnotherProgram", true, Step::Open, On::File, 1, ERROR_SHARING_VIOLATION,
     ERROR_SHARING_VIOLATION},
    {"OpenExistingNoHandles", true, Step::Open, On::File, 1, ERROR_TOO_MANY_OPEN_FILES,
     ERROR_TOO_MANY_OPEN_FILES},
    {"Size", true, Step::Size, On::File, 1, ERROR_INVALID_FUNCTION, ERROR_INVALID_FUNCTION},
    {"FirstRead", true, Step::Read, On::File, 1, ERROR_READ_FAULT, ERROR_READ_FAULT},
    {"ReadAfterTheFlagLine", true, Step::Read, On::File, 2, ERROR_LOCK_VIOLATION,
     ERROR_LOCK_VIOLATION},
    {"OpenForReading", true, Step::Open, On::File, 2, ERROR_SHARING_VIOLATION,
     ERROR_SHARING_VIOLATION},
    // The first close lets go of the examining handle, which read nothing.
    {"Close", true, Step::Close, On::File, 2, ERROR_INVALID_HANDLE, ERROR_INVALID_HANDLE},
    {"CreateDefault", false, Step::Open, On::Temporary, 1, ERROR_WRITE_PROTECT,
     ERROR_WRITE_PROTECT},
    {"WriteDefault", false, Step::Write, On::Temporary, 1, ERROR_DISK_FULL, ERROR_DISK_FULL},
    {"CloseDefault", false, Step::Close, On::Temporary, 1, ERROR_NETNAME_DELETED,
     ERROR_NETNAME_DELETED},
    {"MoveDefaultIntoPlace", false, Step::Move, On::File, 1, ERROR_WRITE_PROTECT,
     ERROR_WRITE_PROTECT},
    {"ReopenDefault", false, Step::Open, On::File, 2, ERROR_TOO_MANY_OPEN_FILES,
     ERROR_TOO_MANY_OPEN_FILES},
};
#else
// There is no examining handle here, so the first close is already the reader's. Reopening the
// default counts as the file's second open when it was created under its own name, but as the
// first when it was made without a name.
const LoadFailureRow kLoadFailures[] = {
    {"OpenExisting", true, Step::Open, On::File, 1, EACCES, 5},
    {"OpenExistingNoHandles", true, Step::Open, On::File, 1, EMFILE, 4},
    {"ReadAfterTheFlagLine", true, Step::Read, On::File, 2, EIO, 1117},
    {"FirstRead", true, Step::Read, On::File, 1, EIO, 1117},
    {"Close", true, Step::Close, On::File, 1, EIO, 1117},
    {"CreateDefault", false, Step::OpenToWrite, On::File, 1, EROFS, 5},
    {"WriteDefault", false, Step::Write, On::File, 1, ENOSPC, 112},
    {"CloseDefault", false, Step::Close, On::File, 1, EIO, 1117},
    {"ReopenDefault", false, Step::Open, On::File, 2, ENFILE, 4},
    {"WriteNamelessDefault", false, Step::Write, On::Temporary, 1, ENOSPC, 112, true},
    {"SyncNamelessDefault", false, Step::Fsync, On::Temporary, 1, EIO, 1117, true},
    {"ReopenAfterNamelessDefault", false, Step::Open, On::File, 1, ENFILE, 4, true},
};
#endif

class RecordFileLoadFailureAt : public ::testing::TestWithParam<LoadFailureRow> {};

// Arms one fault, runs the load through the faulty seam and then checks what is left: no open
// handle, no mark on the table, and a record file that is either untouched, completely made or
// absent.
TEST_P(RecordFileLoadFailureAt, RaisesItsCodeAndKeepsTheFile) {
    const LoadFailureRow& c = GetParam();
    const std::string existing = RecordText("TRUE", {"a|~|b|~|pw|~|Home|~|;", "c|~|d|~|pw2|~|;",
                                                     kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow});
    TempWorkDir dir;
    if (c.fileExists) {
        WriteFileBytes("Password.Txt", existing);
    }
    Table table;
    Faulty faulty;
    // The existing file is longer than 12 bytes and so takes several reads, which gives the rows
    // with nth 2 a second read to fail.
    faulty.readLimit = 12; // the flag line comes in a read of its own
#ifndef _WIN32
    // Forces the route that the row is about. With nameless files on offer, a row for the named
    // route would wait for a step that never comes, and the load would succeed.
    faulty.withoutTmpfile = !c.nameless;
#endif
    faulty.FailAt(c.step, c.on, c.fault, c.nth);
    {
        // The scope closes before the checks, so the fault reaches the load alone and not the
        // reading back of the file.
        SeamScope scope(faulty);
        try {
            store::LoadRecordFile(table);
            ADD_FAILURE() << "no error";
        } catch (const platform::IoError& e) {
            EXPECT_EQ(e.Code(), c.raised);
        }
    }
    EXPECT_EQ(faulty.OpenHandles(), 0) << "every handle let go";
    // Never left marked: a later tick must capture and mask as usual.
    EXPECT_EQ(table.MaskFromFile(), store::kMaskFalse);
    // Three outcomes are allowed. An existing file keeps its bytes; a fault in reopening comes too
    // late to undo the default file, which must then be whole; a fault while making the default,
    // such as CloseDefault, must leave the folder empty.
    if (c.fileExists) {
        EXPECT_EQ(ReadFileBytes("Password.Txt"), existing);
    } else if (c.step == Step::Open && c.on == On::File) {
        // The default file was made; opening it again failed.
        EXPECT_EQ(ReadFileBytes("Password.Txt"), store::DefaultRecordFile());
    } else {
        EXPECT_EQ(dir.Listing(), "") << "no partial default file";
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, RecordFileLoadFailureAt, ::testing::ValuesIn(kLoadFailures),
                         RowName<LoadFailureRow>);

// As LoadFailureRow, but for a save over a record file that is always there.
struct SaveFailureRow {
    const char* name;
    Step step;
    On on;
    int nth;
    SeamCode fault;
    int raised;
    // Written without a name first, where the file system has such files.
    bool nameless = false;
};

#ifdef _WIN32
// The new content goes to a temporary file, and the old one is replaced by a single move at the
// end. A fault in any row therefore finds the old file still whole.
const SaveFailureRow kSaveFailures[] = {
    {"Attributes", Step::Attributes, On::File, 1, ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED},
    {"Examine", Step::Open, On::File, 1, ERROR_TOO_MANY_OPEN_FILES, ERROR_TOO_MANY_OPEN_FILES},
    {"OpenForWritingHeld", Step::OpenToWrite, On::File, 1, ERROR_SHARING_VIOLATION,
     ERROR_SHARING_VIOLATION},
    {"TemporaryFile", Step::Open, On::Temporary, 1, ERROR_TOO_MANY_OPEN_FILES,
     ERROR_TOO_MANY_OPEN_FILES},
    {"Write", Step::Write, On::Temporary, 1, ERROR_DISK_FULL, ERROR_DISK_FULL},
    {"Flush", Step::Flush, On::Temporary, 1, ERROR_WRITE_FAULT, ERROR_WRITE_FAULT},
    {"Close", Step::Close, On::Temporary, 1, ERROR_NETNAME_DELETED, ERROR_NETNAME_DELETED},
    {"Move", Step::Move, On::File, 1, ERROR_WRITE_PROTECT, ERROR_WRITE_PROTECT},
};
#else
// Both routes end in a rename, the nameless one too, because a link cannot take a name that is
// already in use.
const SaveFailureRow kSaveFailures[] = {
    {"OpenForWriting_Named", Step::Open, On::Temporary, 1, EROFS, 5},
    {"Write_Named", Step::Write, On::Temporary, 1, ENOSPC, 112},
    {"Fsync_Named", Step::Fsync, On::Temporary, 1, EIO, 1117},
    {"Close_Named", Step::Close, On::Temporary, 1, EIO, 1117},
    {"Rename_Named", Step::Rename, On::File, 1, EROFS, 5},
    // The nameless file's open failing only falls back to the named one.
    {"Write_Nameless", Step::Write, On::Temporary, 1, ENOSPC, 112, true},
    {"Fsync_Nameless", Step::Fsync, On::Temporary, 1, EIO, 1117, true},
    {"Close_Nameless", Step::Close, On::Temporary, 1, EIO, 1117, true},
    {"Rename_Nameless", Step::Rename, On::File, 1, EROFS, 5, true},
};
#endif

class RecordFileSaveFailureAt : public ::testing::TestWithParam<SaveFailureRow> {};

// Loads a good file, changes a row, lets the save fail at one step and checks that disk and table
// are as before it, then saves again without the fault.
TEST_P(RecordFileSaveFailureAt, KeepsTheOldFileAndLeavesNothingBehind) {
    const SaveFailureRow& c = GetParam();
    TempWorkDir dir;
    const std::string old = RecordText(
        "TRUE", {"s|~|n|~|plain|~|;", kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow});
    WriteFileBytes("Password.Txt", old);
    Table table;
    // Loaded before the faulty seam is in place, so nth counts the calls of the save alone.
    store::LoadRecordFile(table);
    // Makes the new content differ from the old, so a file that was replaced despite the error
    // would show.
    table.SetService(1, "changed");
    Faulty faulty;
#ifndef _WIN32
    faulty.withoutTmpfile = !c.nameless;
#endif
    faulty.FailAt(c.step, c.on, c.fault, c.nth);
    {
        SeamScope scope(faulty);
        try {
            store::SaveRecordFile(table);
            ADD_FAILURE() << "no error";
        } catch (const platform::IoError& e) {
            EXPECT_EQ(e.Code(), c.raised);
        }
    }
    EXPECT_EQ(faulty.OpenHandles(), 0) << "every handle let go";
    EXPECT_EQ(ReadFileBytes("Password.Txt"), old);
    // A temporary file left behind by the failed save would be listed here as well.
    EXPECT_EQ(dir.Listing(), "Password.Txt");
    // The restore step ran: the fields show the plain passwords, mask still on.
    EXPECT_EQ(table.PasswordText(1), "plain");
    EXPECT_TRUE(table.MaskFlag());
    // A retry succeeds.
    store::SaveRecordFile(table);
    // The flag line TRUE takes 6 bytes with its line end and "changed" takes 7, so 13 bytes reach
    // to the end of the first service. The edit made before the failure has survived it.
    EXPECT_EQ(ReadFileBytes("Password.Txt").substr(0, 13), "TRUE\r\nchanged");
}

INSTANTIATE_TEST_SUITE_P(Steps, RecordFileSaveFailureAt, ::testing::ValuesIn(kSaveFailures),
                         RowName<SaveFailureRow>);

} // namespace
