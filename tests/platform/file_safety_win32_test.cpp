// The Win32 file layer off the happy path: what is no record file, what
// killed saves left, two copies creating the file at once, and the copy
// kept where no hard link can be made.
#include "faulty_file_system_win32.h"
#include "io_code.h"
#include "owner_only.h"
#include "platform/io_error.h"
#include "platform/text_file.h"
#include "temp_dir.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sddl.h>
#include <string>
#include <vector>
#include <windows.h>

namespace {

using Step = FaultyWin32FileSystem::Step;
namespace fs = std::filesystem;

// The open and the first read both run inside CodeOf, so a refusal at either step comes back as
// the same kind of result: the code that was raised.
int LoadCode(const std::string& path) {
    return CodeOf([&] {
        platform::TextFileReader reader;
        reader.OpenExisting(path);
        reader.ReadLine();
    });
}

// What GetFileType says of `path`, asked without any access.
DWORD TypeOf(const std::string& path) {
    HANDLE file =
        CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A path that cannot be opened gets the answer GetFileType itself gives for a type it cannot
    // tell. The node test below relies on this to pass over nodes that are not there.
    if (file == INVALID_HANDLE_VALUE) {
        return FILE_TYPE_UNKNOWN;
    }
    const DWORD type = GetFileType(file);
    CloseHandle(file);
    return type;
}

// --- what is no record file ----------------------------------------------

void ExpectNoRecordFile(const std::string& path) {
    // Loading and saving both raise 5 (ERROR_ACCESS_DENIED). Keeping an old copy does not raise:
    // it answers with an empty name where a kept file would give the name of its copy.
    EXPECT_EQ(LoadCode(path), 5) << path;
    EXPECT_EQ(CodeOf([&] { platform::ReplaceTextFile(path, "new"); }), 5) << path;
    EXPECT_EQ(platform::KeepOldFile(path, ".kept"), "") << path;
}

TEST(NotARegularFileWin32, ADeviceNameIsRefusedAndNeverReplaced) {
    TempWorkDir dir;
    ASSERT_EQ(TypeOf("NUL"), static_cast<DWORD>(FILE_TYPE_CHAR));
    ExpectNoRecordFile("NUL");
    // An empty folder shows that the refused save made neither a temporary nor a plain file called
    // NUL here.
    EXPECT_EQ(dir.Listing(), "");
}

// Under Wine, nodes that the test script made (a FIFO, and as root nodes
// with /dev/zero's and a loop device's numbers) in a folder of its own. The
// block device is "on a disk" to GetFileType: its file information refuses it.
TEST(NotARegularFileWin32, PipesAndDevicesAreRefusedWithoutBlockingAndNeverReplaced) {
    const char* folder = std::getenv("QUILLET_SPECIAL_FILES");
    if (folder == nullptr || *folder == '\0') {
        GTEST_SKIP() << "no special files given in QUILLET_SPECIAL_FILES";
    }
    // Counts the nodes really checked. Missing ones are skipped, since two of them need root to
    // make, and without this count a folder holding none of them would pass with nothing tested.
    int seen = 0;
    const struct {
        const char* name;
        DWORD type;
    } nodes[] = {{"fifo", FILE_TYPE_PIPE}, {"zero", FILE_TYPE_CHAR}, {"disk", FILE_TYPE_DISK}};
    for (const auto& node : nodes) {
        const std::string path = std::string(folder) + "\\" + node.name;
        const DWORD type = TypeOf(path);
        if (type == FILE_TYPE_UNKNOWN) {
            continue;
        }
        ++seen;
        EXPECT_EQ(type, node.type) << path;
        ExpectNoRecordFile(path);
        // Asked again after the save and the keep: a regular file put in place of the FIFO or the
        // character device would now answer FILE_TYPE_DISK.
        EXPECT_EQ(TypeOf(path), type) << path << " was replaced";
    }
    EXPECT_GT(seen, 0);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // An upper bound rather than an exact count, because some of the three nodes may be absent.
    EXPECT_LE(names.size(), std::size(nodes)) << "a save left a file beside them";
}

// A volume or a block device under Wine: on a disk, yet without file
// information of its own.
TEST(NotARegularFileWin32, AHandleWithoutFileInformationIsNoRecordFile) {
    // A load asks for the file information more than once. Failing the first call and then the
    // second, each time in a fresh folder, shows that either check refuses the file by itself.
    for (const int nth : {1, 2}) {
        TempWorkDir dir;
        WriteFileBytes("f", "old");
        FaultyWin32FileSystem faulty;
        faulty.FailAt(Step::Information, On::File, ERROR_INVALID_PARAMETER, nth);
        platform::ScopedWin32FileSystem scope(faulty);
        EXPECT_EQ(LoadCode("f"), 5) << "at the check number " << nth;
        EXPECT_EQ(faulty.OpenHandles(), 0);
    }
    TempWorkDir dir;
    WriteFileBytes("f", "old");
    FaultyWin32FileSystem faulty;
    faulty.FailAt(Step::Information, On::File, ERROR_INVALID_PARAMETER);
    platform::ScopedWin32FileSystem scope(faulty);
    EXPECT_EQ(CodeOf([] { platform::ReplaceTextFile("f", "new"); }), 5);
    // The refusal comes before anything is lost: the old content stays and no temporary is left
    // beside it.
    EXPECT_EQ(ReadFileBytes("f"), "old");
    EXPECT_EQ(dir.Listing(), "f");
}

// --- what killed saves left ----------------------------------------------

void Age(const std::string& path, int seconds) {
    // Setting a file time needs no more than FILE_WRITE_ATTRIBUTES. FILE_FLAG_BACKUP_SEMANTICS is
    // what lets CreateFileA open a folder, and one test ages a folder too.
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    // A FILETIME counts steps of 100 ns, so one second is 10,000,000 of them. An age of 3600 s is
    // 36,000,000,000 steps, more than 32 bits hold, so the two halves are joined into 64 bits
    // before subtracting and split again after.
    const std::uint64_t then = ((std::uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime) -
                               std::uint64_t(seconds) * 10'000'000;
    const FILETIME written{static_cast<DWORD>(then), static_cast<DWORD>(then >> 32)};
    // The null pointers leave the creation and access times alone; only the last write time moves
    // back.
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &written)) << path;
    CloseHandle(file);
}

// Copies the binary form of a SID given as text, so that the caller has nothing to free. Text that
// does not parse gives an empty vector.
std::vector<unsigned char> SidBytes(const char* text) {
    PSID sid = nullptr;
    std::vector<unsigned char> bytes;
    if (ConvertStringSidToSidA(text, &sid)) {
        const auto* first = static_cast<unsigned char*>(sid);
        // A SID varies in length with its number of sub-authorities, so the length is asked of the
        // SID itself before LocalFree gives its memory back.
        bytes.assign(first, first + GetLengthSid(sid));
        LocalFree(sid);
    }
    return bytes;
}

TEST(TemporariesWin32, ASaveRemovesStaleOnesOfOursAndLeavesTheRest) {
    TempWorkDir dir;
    WriteFileBytes("target", "old");
    // An age of 3600 s is past the quarter of an hour (900 s) after which a leftover counts as
    // stale, and 60 s is well within it. Only the first row is both old enough and free of every
    // other reason to stay.
    const struct {
        const char* name;
        int age;
        bool removed;
    } files[] = {
        {".target.stale000.tmp", 3600, true},
        {".target.fresh000.tmp", 60, false},   // another copy may be writing it
        {".target.other000.tmp", 3600, false}, // another user's
        {".target.held0000.tmp", 3600, false}, // still open somewhere
        {".target.short.tmp", 3600, false},    // not our pattern
        {".targetx.stale000.tmp", 3600, false},
        {".other.stale000.tmp", 3600, false},
    };
    for (const auto& f : files) {
        WriteFileBytes(f.name, "secret");
        Age(f.name, f.age);
    }
    // Its name and age both fit a stale temporary, so being a folder is all that keeps it.
    fs::create_directory(".target.folder00.tmp");
    Age(".target.folder00.tmp", 3600);
    // Share mode 0 makes an attempt to open the file for deletion fail while this handle lives, so
    // it is closed only after the save.
    HANDLE held = CreateFileA(".target.held0000.tmp", GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    FaultyWin32FileSystem faulty;
    // S-1-5-18 is the local system account. The faulty layer reports it as the owner, so the test
    // needs no right to give files away.
    faulty.ownerOf[".target.other000.tmp"] = SidBytes("S-1-5-18");
    {
        platform::ScopedWin32FileSystem scope(faulty);
        platform::ReplaceTextFile("target", "new");
    }
    CloseHandle(held);
    for (const auto& f : files) {
        EXPECT_EQ(fs::exists(f.name), !f.removed) << f.name;
    }
    EXPECT_TRUE(fs::is_directory(".target.folder00.tmp"));
    EXPECT_EQ(ReadFileBytes("target"), "new");
}

TEST(TemporariesWin32, ALeftoverThatCannotBeLookedAtNeverStopsTheSave) {
    // One row fails the search for leftovers, the other the removal of one that was found.
    for (const auto& [step, on] :
         {std::pair{Step::List, On::Folder}, std::pair{Step::Delete, On::Temporary}}) {
        TempWorkDir dir;
        WriteFileBytes("target", "old");
        WriteFileBytes(".target.stale000.tmp", "secret");
        Age(".target.stale000.tmp", 3600);
        FaultyWin32FileSystem faulty;
        faulty.FailAt(step, on, ERROR_ACCESS_DENIED);
        platform::ScopedWin32FileSystem scope(faulty);
        // Called without CodeOf on purpose: an error raised by the clean-up would escape and fail
        // the test.
        platform::ReplaceTextFile("target", "new");
        EXPECT_EQ(ReadFileBytes("target"), "new") << StepName(step);
    }
}

// Starts this test program, suspended: a process whose id is taken while it
// lives.
PROCESS_INFORMATION StartSuspended() {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    // The quotes keep a path with spaces in one piece. Should the process ever be resumed, it
    // would list the tests and not run them.
    std::string line = std::string("\"") + self + "\" --gtest_list_tests";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                   nullptr, &startup, &process);
    // If the start failed, the structure is still all zeros, which is why callers check hProcess.
    // On success they own both handles and must end the process, as it never runs to an end by
    // itself.
    return process;
}

// A start removes at once what ended saves of ours left where the name says
// that its writer is gone; the rest waits for the quarter of an hour.
TEST(TemporariesWin32, AStartRemovesAtOnceThoseWhoseWriterIsGone) {
    PROCESS_INFORMATION ended = StartSuspended();
    ASSERT_NE(ended.hProcess, nullptr);
    TerminateProcess(ended.hProcess, 0);
    // TerminateProcess only asks for the end and returns; the wait makes sure the process is gone
    // before its id is used as that of an ended writer.
    WaitForSingleObject(ended.hProcess, INFINITE);
    // An open handle keeps an ended process object, and with it the id, in being.
    CloseHandle(ended.hProcess);
    CloseHandle(ended.hThread);
    PROCESS_INFORMATION running = StartSuspended();
    ASSERT_NE(running.hProcess, nullptr);
    const std::string gone = std::to_string(ended.dwProcessId);
    const std::string alive = std::to_string(running.dwProcessId);
    const std::string self = std::to_string(GetCurrentProcessId());
    // At age 0 no file is stale, so the first two rows can go only because of the id in their
    // names. In the fourth row a living writer does not save a file that is an hour old.
    const struct {
        std::string name;
        int age;
        bool removed;
    } files[] = {
        {".target.abcd1234." + gone + ".tmp", 0, true},
        // This process writes none while it looks: one with its id is left.
        {".target.abcd5678." + self + ".tmp", 0, true},
        {".target.abcd1234." + alive + ".tmp", 0, false},
        {".target.abcd5678." + alive + ".tmp", 3600, true}, // stale all the same
        {".target.abcd1234.tmp", 60, false},                // names no writer
        {".targetx.abcd1234." + gone + ".tmp", 0, false},
    };
    TempWorkDir dir;
    WriteFileBytes("target", "old");
    for (const auto& f : files) {
        WriteFileBytes(f.name, "secret");
        Age(f.name, f.age);
    }
    platform::RemoveLeftoverTemporaries("target");
    // The second process must live until the clean-up has run, or the row with its id and age 0
    // would name a writer that is gone.
    TerminateProcess(running.hProcess, 0);
    WaitForSingleObject(running.hProcess, INFINITE);
    CloseHandle(running.hProcess);
    CloseHandle(running.hThread);
    for (const auto& f : files) {
        EXPECT_EQ(fs::exists(f.name), !f.removed) << f.name;
    }
    EXPECT_EQ(ReadFileBytes("target"), "old");
}

// A save ended part-way with no code of its own to run (TerminateProcess,
// as End task does), in a child: run only by the test that follows.
TEST(TemporariesWin32, DISABLED_OneSaveEnded) {
    const char* at = std::getenv("QUILLET_END_AT");
    ASSERT_NE(at, nullptr);
    FaultyWin32FileSystem faulty;
    // The hook runs before the call is carried out, so the process ends with the named step not
    // yet done.
    faulty.beforeCall = [&](Step step) {
        if (std::string(StepName(step)) == at) {
            // The 9 tells the parent that the end came here: a save that ran through would let the
            // test program exit with 0, and a failed test with 1.
            TerminateProcess(GetCurrentProcess(), 9);
        }
    };
    platform::ScopedWin32FileSystem scope(faulty);
    platform::ReplaceTextFile("target", std::string(100000, 's'));
}

TEST(TemporariesWin32, ASaveEndedPartWayLeavesNoCopy) {
    char self[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(nullptr, self, MAX_PATH), 0u);
    // The two ends differ in what the temporary holds: before the first write it is still empty,
    // before the flush it has content. In both cases the system closes the dead process's handles,
    // and the deletion mark on the temporary removes it then.
    for (const char* step : {"Write", "Flush"}) {
        TempWorkDir dir;
        WriteFileBytes("target", "old");
        // The child gets this through the environment it inherits, as CreateProcessA is given no
        // block of its own. It is cleared after the loop so that later children do not see it.
        SetEnvironmentVariableA("QUILLET_END_AT", step);
        std::string line = std::string("\"") + self +
                           "\" --gtest_filter=TemporariesWin32.DISABLED_OneSaveEnded "
                           "--gtest_also_run_disabled_tests";
        // The child's own report goes nowhere; its exit code tells.
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        HANDLE nowhere = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     &inherited, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(nowhere, INVALID_HANDLE_VALUE);
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = startup.hStdError = nowhere;
        PROCESS_INFORMATION child{};
        // Handle inheritance has to be on for the child to use the NUL handle, and the work folder
        // is passed so that its relative "target" is the file written above.
        ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                   dir.Path().c_str(), &startup, &child));
        CloseHandle(nowhere);
        // The wait is bounded. A child still running after a minute reports STILL_ACTIVE (259) as
        // its exit code, which fails the check for 9.
        WaitForSingleObject(child.hProcess, 60000);
        DWORD code = 0;
        GetExitCodeProcess(child.hProcess, &code);
        CloseHandle(child.hProcess);
        CloseHandle(child.hThread);
        EXPECT_EQ(code, 9u) << step;
        EXPECT_EQ(ReadFileBytes("target"), "old") << step;
        EXPECT_EQ(dir.Listing(), "target") << step;
    }
    SetEnvironmentVariableA("QUILLET_END_AT", nullptr);
}

TEST(TemporariesWin32, WhereNoDeletionMarkCanBeSetTheSaveGoesOnUnmarked) {
    TempWorkDir dir;
    WriteFileBytes("target", "old");
    FaultyWin32FileSystem faulty;
    faulty.FailAt(Step::SetDeleteOnClose, On::Temporary, ERROR_INVALID_PARAMETER);
    platform::ScopedWin32FileSystem scope(faulty);
    platform::ReplaceTextFile("target", "new");
    EXPECT_EQ(ReadFileBytes("target"), "new");
    // A save normally calls this twice, to set the mark and to take it back before the file gets
    // its final name. The one call counted here is the failed attempt to set it.
    EXPECT_EQ(faulty.Calls(Step::SetDeleteOnClose), 1) << "no mark to take back";
    EXPECT_EQ(dir.Listing(), "target");
}

// --- creating the file -----------------------------------------------------

// Two copies starting at once: the one that comes second keeps the file the
// first one made, and leaves nothing of its own.
TEST(CreateTextFileWin32, LosingTheRaceKeepsTheOtherCopysFile) {
    TempWorkDir dir;
    FaultyWin32FileSystem faulty;
    faulty.beforeCall = [&](Step step) {
        // Puts the other copy's file in place at the last moment, after ours is written but before
        // it is named. The exists check keeps a further move from planting it again.
        if (step == Step::Move && !fs::exists("f")) {
            WriteFileBytes("f", "theirs");
        }
    };
    platform::ScopedWin32FileSystem scope(faulty);
    platform::CreateTextFile("f", "ours");
    EXPECT_EQ(ReadFileBytes("f"), "theirs");
    EXPECT_EQ(dir.Listing(), "f");
    EXPECT_EQ(faulty.OpenHandles(), 0);
}

TEST(CreateTextFileWin32, NoOneSeesTheFileBeforeItIsWhole) {
    TempWorkDir dir;
    FaultyWin32FileSystem faulty;
    bool seenEarly = false;
    faulty.beforeCall = [&](Step step) {
        // Close is watched too, so the temporary's handle has to be closed before the name "f"
        // appears. Once set, seenEarly stays set, and a later call cannot hide an early sight.
        if (step == Step::Write || step == Step::Flush || step == Step::Close) {
            seenEarly = seenEarly || fs::exists("f");
        }
    };
    platform::ScopedWin32FileSystem scope(faulty);
    platform::CreateTextFile("f", "whole");
    EXPECT_FALSE(seenEarly);
    EXPECT_EQ(ReadFileBytes("f"), "whole");
    EXPECT_TRUE(IsOwnerOnly("f"));
}

// --- keeping an old file -------------------------------------------------

TEST(KeepOldFileWin32, WithoutHardLinksAnOwnerOnlyCopyIsKept) {
    TempWorkDir dir;
    const std::string old(200000, 'o');
    WriteFileBytes("f", old);
    FaultyWin32FileSystem faulty;
    faulty.withoutHardLinks = true;
    // With 4096 bytes at most from each read, the 200000 bytes take at least 49 reads, so the copy
    // must go on after a short read rather than take it for the end of the file.
    faulty.readLimit = 4096;
    platform::ScopedWin32FileSystem scope(faulty);
    EXPECT_EQ(platform::KeepOldFile("f", ".kept"), "f.kept");
    WriteFileBytes("f.kept.1", "planted");
    // "f.kept" is taken by the first copy and "f.kept.1" by the planted file, so the next free
    // number is 2. A taken name is passed over, never written to.
    EXPECT_EQ(platform::KeepOldFile("f", ".kept"), "f.kept.2");
    EXPECT_EQ(ReadFileBytes("f.kept"), old);
    EXPECT_EQ(ReadFileBytes("f.kept.1"), "planted");
    EXPECT_EQ(ReadFileBytes("f.kept.2"), old);
    EXPECT_TRUE(IsOwnerOnly("f.kept"));
    EXPECT_EQ(dir.Listing(), "f f.kept f.kept.1 f.kept.2");
    EXPECT_EQ(faulty.OpenHandles(), 0);
}

TEST(KeepOldFileWin32, ACopyThatFailsLeavesNothingAndRaisesItsCode) {
    // The first row fails on the source, the other two on the copy already begun. All use
    // ERROR_DISK_FULL, even the read, so the 112 expected below is the failed step's own code
    // passed on unchanged.
    for (const auto& [step, on] :
         {std::pair{Step::Read, On::File}, std::pair{Step::Write, On::KeptCopy},
          std::pair{Step::Flush, On::KeptCopy}}) {
        TempWorkDir dir;
        WriteFileBytes("f", "old");
        FaultyWin32FileSystem faulty;
        faulty.withoutHardLinks = true;
        faulty.FailAt(step, on, ERROR_DISK_FULL);
        platform::ScopedWin32FileSystem scope(faulty);
        EXPECT_EQ(CodeOf([] { platform::KeepOldFile("f", ".kept"); }), 112) << StepName(step);
        // The part-made copy is gone, so no later start can mistake it for a whole old file.
        EXPECT_EQ(dir.Listing(), "f") << StepName(step);
        EXPECT_EQ(ReadFileBytes("f"), "old") << StepName(step);
        EXPECT_EQ(faulty.OpenHandles(), 0) << StepName(step);
    }
}

} // namespace
