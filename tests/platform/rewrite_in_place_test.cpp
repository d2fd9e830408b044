// The rewrite in place against each failed step: it raises the step's code
// and loses nothing, and the note a start checks is gone once the file is
// whole. One body for both systems; each system's table gives its steps.
#include "faulty_seam.h"
#include "io_code.h"
#include "platform/io_error.h"
#include "platform/text_file.h"
#include "rewrite_contents.h"
#include "row_names.h"
#include "state_home.h"
#include "temp_dir.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

using Step = Faulty::Step;

using rewrite_contents::kLonger;
using rewrite_contents::kOld;
using rewrite_contents::kShorter;

// What a start that loads `path` raises.
int LoadCode(const StateHome& state, const std::string& path) {
    Faulty real;
    state.Use(real);
    SeamScope scope(real);
    return CodeOf([&] {
        platform::TextFileReader reader;
        reader.OpenExisting(path);
        reader.ReadLine();
        reader.Close();
    });
}

struct FailedStepRow {
    const char* name;
    Step step;
    On on;
    int nth;
    SeamCode fault;
    int raised;
    bool longer;
    // The old content stays, or the new is whole.
    bool oldKept;
    bool withoutFallocate = false;
};

#ifdef _WIN32
// The file's truncate makes a longer content's new length, or cuts a
// shorter one.
const FailedStepRow kFailedSteps[] = {
    {"full_disk_at_the_new_length", Step::Truncate, On::File, 1, ERROR_DISK_FULL, ERROR_DISK_FULL,
     true, true},
    {"failed_overwrite_puts_the_old_back", Step::Write, On::File, 1, ERROR_DISK_FULL,
     ERROR_DISK_FULL, true, true},
    {"failed_overwrite_of_a_shorter", Step::Write, On::File, 1, ERROR_DISK_FULL, ERROR_DISK_FULL,
     false, true},
    {"failed_cut_puts_the_old_back", Step::Truncate, On::File, 1, ERROR_LOCK_VIOLATION,
     ERROR_LOCK_VIOLATION, false, true},
    {"failed_seek", Step::Seek, On::File, 1, ERROR_INVALID_HANDLE, ERROR_INVALID_HANDLE, true,
     true},
    {"failed_flush", Step::Flush, On::File, 1, ERROR_DISK_FULL, ERROR_DISK_FULL, true, false},
    {"no_local_application_data", Step::LocalAppData, On::StateFolder, 1, ERROR_PATH_NOT_FOUND,
     ERROR_PATH_NOT_FOUND, true, true},
    {"no_state_folder", Step::CreateFolder, On::StateFolder, 1, ERROR_ACCESS_DENIED,
     ERROR_ACCESS_DENIED, true, true},
    {"note_not_made", Step::Open, On::Note, 1, ERROR_DISK_FULL, ERROR_DISK_FULL, true, true},
    {"note_not_written", Step::Write, On::Note, 1, ERROR_DISK_FULL, ERROR_DISK_FULL, true, true},
    {"note_not_flushed", Step::Flush, On::Note, 1, ERROR_DISK_FULL, ERROR_DISK_FULL, true, true},
    {"note_not_named", Step::Move, On::Note, 1, ERROR_DISK_FULL, ERROR_DISK_FULL, true, true},
    {"old_content_unread", Step::Read, On::File, 1, ERROR_LOCK_VIOLATION, ERROR_LOCK_VIOLATION,
     true, true},
};
#else
const FailedStepRow kFailedSteps[] = {
    {"full_disk_at_the_new_length", Step::Fallocate, On::File, 1, ENOSPC, 112, true, true},
    {"quota_at_the_new_length", Step::Fallocate, On::File, 1, EDQUOT, 112, true, true},
    {"full_disk_at_the_tail_without_fallocate", Step::Pwrite, On::File, 1, ENOSPC, 112, true, true,
     true},
    {"failed_overwrite_puts_the_old_back", Step::Pwrite, On::File, 1, EIO, 1117, true, true},
    {"failed_overwrite_of_a_shorter", Step::Pwrite, On::File, 1, EIO, 1117, false, true},
    {"failed_cut_puts_the_old_back", Step::Ftruncate, On::File, 1, EIO, 1117, false, true},
    // The file is written, and nothing hides the failed flush.
    {"failed_flush", Step::Fsync, On::File, 1, EIO, 1117, true, false},
    {"no_state_folder", Step::Mkdir, On::StateFolder, 1, EACCES, 5, true, true},
    {"note_not_made", Step::Open, On::Note, 1, ENOSPC, 112, true, true},
    {"note_not_written", Step::Write, On::Note, 1, ENOSPC, 112, true, true},
    {"note_not_flushed", Step::Fsync, On::Note, 1, EIO, 1117, true, true},
    {"note_not_named", Step::Rename, On::Note, 1, EIO, 1117, true, true},
    {"old_content_unread", Step::Read, On::File, 1, EIO, 1117, true, true},
};
#endif

class RewriteInPlaceFailedStep : public ::testing::TestWithParam<FailedStepRow> {};

TEST_P(RewriteInPlaceFailedStep, RaisesItsCodeAndLosesNothing) {
    const FailedStepRow& row = GetParam();
    StateHome state;
    TempWorkDir dir;
    WriteFileBytes("target", kOld);
    const std::string content = row.longer ? kLonger : kShorter;
    Faulty faulty;
    state.Use(faulty);
    RefuseTemporaries(faulty);
    faulty.FailAt(row.step, row.on, row.fault, row.nth);
#ifndef _WIN32
    faulty.withoutFallocate = row.withoutFallocate;
#endif
    {
        SeamScope scope(faulty);
        EXPECT_EQ(CodeOf([&] { platform::ReplaceTextFile("target", content); }), row.raised);
    }
    EXPECT_EQ(ReadFileBytes("target"), row.oldKept ? kOld : content);
    EXPECT_EQ(dir.Listing(), "target");
    EXPECT_EQ(faulty.OpenHandles(), 0);
    // A file as it was needs no note; after the failed flush the note stays
    // until a start finds the file whole.
    EXPECT_EQ(state.Notes(), row.oldKept ? 0 : 1);
    EXPECT_EQ(LoadCode(state, "target"), 0);
    EXPECT_EQ(state.Notes(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, RewriteInPlaceFailedStep, ::testing::ValuesIn(kFailedSteps),
                         RowName<FailedStepRow>);

} // namespace
