// A save where the folder refuses what the safe replace needs while the file
// itself may be written: the file is rewritten in place. One body for both
// systems through the seam; each system's table gives its own codes.
#include "faulty_seam.h"
#include "io_code.h"
#include "platform/io_error.h"
#include "platform/text_file.h"
#include "row_names.h"
#include "temp_dir.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

using Step = Faulty::Step;
namespace fs = std::filesystem;

const std::string kOld = "the old content, longer than the new";
const std::string kNew = "the new content";

struct InPlaceRow {
    const char* name;
    Step step;
    On on;
    SeamCode fault;
    // 0: saved; otherwise the code raised with the old file kept.
    int raised;
    // Saved into the file itself rather than into a new one.
    bool rewritten;
    // The open of the file for the rewrite is refused too.
    bool targetRefused = false;
};

#ifdef _WIN32
const InPlaceRow kInPlace[] = {
    // The folder refuses new files (an ACL without "create files").
    {"temporary_refused", Step::Open, On::Temporary, ERROR_ACCESS_DENIED, 0, true},
    // No refusal of the folder: reported, nothing rewritten.
    {"write_protected_medium", Step::Open, On::Temporary, ERROR_WRITE_PROTECT, ERROR_WRITE_PROTECT,
     false},
    {"no_handles", Step::Open, On::Temporary, ERROR_TOO_MANY_OPEN_FILES, ERROR_TOO_MANY_OPEN_FILES,
     false},
    // Refused once, then moved.
    {"move_refused_once", Step::Move, On::File, ERROR_SHARING_VIOLATION, 0, false},
    {"move_on_another_device", Step::Move, On::File, ERROR_NOT_SAME_DEVICE, ERROR_NOT_SAME_DEVICE,
     false},
};
#else
const InPlaceRow kInPlace[] = {
    {"temporary_refused", Step::Open, On::Temporary, EACCES, 0, true},
    {"temporary_not_permitted", Step::Open, On::Temporary, EPERM, 0, true},
    {"rename_refused", Step::Rename, On::File, EPERM, 0, true},
    {"rename_denied", Step::Rename, On::File, EACCES, 0, true},
    // No refusal of the folder: reported, nothing rewritten.
    {"read_only_file_system", Step::Open, On::Temporary, EROFS, 5, false},
    {"full_disk", Step::Open, On::Temporary, ENOSPC, 112, false},
    {"no_descriptors", Step::Open, On::Temporary, EMFILE, 4, false},
    {"rename_busy", Step::Rename, On::File, EBUSY, 32, false},
    // The target cannot be opened for writing either.
    {"target_refused_too", Step::Open, On::Temporary, EACCES, 5, false, true},
};
#endif

class SaveInPlaceSeam : public ::testing::TestWithParam<InPlaceRow> {};

// Without nameless files, so that the temporary is a named one.
TEST_P(SaveInPlaceSeam, OnlyARefusalOfTheReplaceRewritesInPlace) {
    const InPlaceRow& c = GetParam();
    TempWorkDir dir;
    WriteFileBytes("target", kOld);
#ifndef _WIN32
    ASSERT_EQ(chmod("target", 0640), 0);
#endif
    const std::uint64_t identity = FileIdentityOf("target");
    Faulty faulty;
#ifndef _WIN32
    faulty.withoutTmpfile = true;
#endif
    faulty.FailAt(c.step, c.on, c.fault);
    if (c.targetRefused) {
        faulty.FailAt(Step::OpenToWrite, On::File, kAccessDenied);
    }
    int code = 0;
    {
        SeamScope scope(faulty);
        code = CodeOf([] { platform::ReplaceTextFile("target", kNew); });
    }
    EXPECT_EQ(code, c.raised);
    EXPECT_EQ(ReadFileBytes("target"), c.raised == 0 ? kNew : kOld);
    EXPECT_EQ(FileIdentityOf("target") == identity, c.rewritten || c.raised != 0);
#ifndef _WIN32
    struct stat info {};
    ASSERT_EQ(stat("target", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
#endif
    EXPECT_EQ(dir.Listing(), "target") << "no temporary file left";
    EXPECT_EQ(faulty.OpenHandles(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveInPlaceSeam, ::testing::ValuesIn(kInPlace),
                         RowName<InPlaceRow>);

struct RewriteStepRow {
    const char* name;
    Step step;
    On on;
    SeamCode fault;
    int raised;
};

#ifdef _WIN32
const RewriteStepRow kRewriteSteps[] = {
    {"note_write", Step::Write, On::Note, ERROR_DISK_FULL, 112},
    {"file_length", Step::Truncate, On::File, ERROR_DISK_FULL, 112},
    {"note_flush", Step::Flush, On::Note, ERROR_DISK_FULL, 112},
};
#else
const RewriteStepRow kRewriteSteps[] = {
    {"note_write", Step::Write, On::Note, ENOSPC, 112},
    {"file_cut", Step::Ftruncate, On::File, EIO, 1117},
    {"note_flush", Step::Fsync, On::Note, EIO, 1117},
    {"note_close", Step::Close, On::Note, EIO, 1117},
};
#endif

class SaveInPlaceStep : public ::testing::TestWithParam<RewriteStepRow> {};

// The rewrite's own steps only fail where the folder refused first.
TEST_P(SaveInPlaceStep, AFailedStepOfTheRewriteRaisesItsCode) {
    const RewriteStepRow& c = GetParam();
    TempWorkDir dir;
    WriteFileBytes("target", kOld);
    Faulty faulty;
    RefuseTemporaries(faulty);
    faulty.FailAt(c.step, c.on, c.fault);
    {
        SeamScope scope(faulty);
        EXPECT_EQ(CodeOf([] { platform::ReplaceTextFile("target", kNew); }), c.raised);
    }
    EXPECT_GE(faulty.Calls(c.step, c.on), 1);
    EXPECT_EQ(dir.Listing(), "target");
    EXPECT_EQ(faulty.OpenHandles(), 0);
}

INSTANTIATE_TEST_SUITE_P(Steps, SaveInPlaceStep, ::testing::ValuesIn(kRewriteSteps),
                         RowName<RewriteStepRow>);

// A second name may be the kept copy of a file that a load could not read
// whole: a write through it would change that copy too.
TEST(SaveInPlace, AFileWithASecondNameIsNotRewritten) {
    TempWorkDir dir;
    WriteFileBytes("target", kOld);
    fs::create_hard_link("target", "target.unread");
    Faulty faulty;
    RefuseTemporaries(faulty);
    SeamScope scope(faulty);
    EXPECT_EQ(CodeOf([] { platform::ReplaceTextFile("target", kNew); }), 5);
    EXPECT_EQ(ReadFileBytes("target.unread"), kOld);
    EXPECT_EQ(ReadFileBytes("target"), kOld);
}

} // namespace
