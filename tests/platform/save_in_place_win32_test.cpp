// Saves on Windows where another program holds the file or the folder
// refuses new files: the move is tried again for a second, then the file is
// rewritten in place where it can be written. Also two copies saving and
// starting beside each other, and, under Wine, the Unix mode a save leaves.
#include "faulty_seam.h"
#include "io_code.h"
#include "owner_only.h"
#include "platform/io_error.h"
#include "platform/owner_only_win32.h"
#include "platform/text_file.h"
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

const std::string kOld = "the old content, longer than the new";
const std::string kNew = "the new content";

// --- through the seam ------------------------------------------------------

TEST(SaveRetryWin32, AMoveRefusedByAnOpenHandleIsTriedAgainThenDone) {
    for (const DWORD code : {DWORD{ERROR_SHARING_VIOLATION}, DWORD{ERROR_ACCESS_DENIED}}) {
        TempWorkDir dir;
        WriteFileBytes("target", kOld);
        FaultyWin32FileSystem faulty;
        // Refused three times, then the holder is gone.
        for (int nth = 1; nth <= 3; ++nth) {
            faulty.FailAt(Step::Move, On::File, code, nth);
        }
        {
            platform::ScopedWin32FileSystem scope(faulty);
            platform::ReplaceTextFile("target", kNew);
        }
        EXPECT_EQ(ReadFileBytes("target"), kNew) << code;
        EXPECT_EQ(faulty.Calls(Step::Move, On::File), 4) << code;
        EXPECT_EQ(faulty.Pauses(), 3) << code;
        EXPECT_EQ(faulty.Calls(Step::Open, On::Note), 0) << code << ": no rewrite in place";
        EXPECT_EQ(dir.Listing(), "target") << code;
        EXPECT_EQ(faulty.OpenHandles(), 0) << code;
    }
}

TEST(SaveRetryWin32, AMoveRefusedForASecondRewritesTheFileInPlace) {
    TempWorkDir dir;
    WriteFileBytes("target", kOld);
    const std::uint64_t index = FileIdentityOf("target");
    FaultyWin32FileSystem faulty;
    for (int nth = 1; nth <= 21; ++nth) {
        faulty.FailAt(Step::Move, On::File, ERROR_ACCESS_DENIED, nth);
    }
    {
        platform::ScopedWin32FileSystem scope(faulty);
        platform::ReplaceTextFile("target", kNew);
    }
    EXPECT_EQ(ReadFileBytes("target"), kNew);
    EXPECT_EQ(FileIdentityOf("target"), index);
    // The bound: 20 tries again, 50 ms apart; then the rewrite's note.
    EXPECT_EQ(faulty.Calls(Step::Move, On::File), 21);
    EXPECT_EQ(faulty.Calls(Step::Move, On::Note), 1);
    EXPECT_EQ(faulty.Pauses(), 20);
    EXPECT_EQ(faulty.PausedMilliseconds(), 1000u);
    EXPECT_EQ(dir.Listing(), "target") << "the temporary file is gone";
    EXPECT_EQ(faulty.OpenHandles(), 0);
}

// --- another program holding the file --------------------------------------

struct HolderCase {
    const char* name;
    DWORD access;
    DWORD share;
    // ERROR_SUCCESS: saved; otherwise the code raised, the file unchanged.
    DWORD raised;
};

class SaveBesideAHolder : public ::testing::TestWithParam<HolderCase> {};

TEST_P(SaveBesideAHolder, SavedUnlessTheHolderSharesNoWrites) {
    const HolderCase c = GetParam();
    TempWorkDir dir;
    WriteFileBytes("target", kOld);
    HANDLE holder = CreateFileA("target", c.access, c.share, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    const int code = CodeOf([] { platform::ReplaceTextFile("target", kNew); });
    CloseHandle(holder);
    EXPECT_EQ(code, static_cast<int>(c.raised));
    EXPECT_EQ(ReadFileBytes("target"), c.raised == ERROR_SUCCESS ? kNew : kOld);
    EXPECT_EQ(dir.Listing(), "target") << "no temporary file left";
}

constexpr DWORD kRead = GENERIC_READ;
constexpr DWORD kReadWrite = GENERIC_READ | GENERIC_WRITE;
constexpr DWORD kShareRead = FILE_SHARE_READ;
constexpr DWORD kShareReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

INSTANTIATE_TEST_SUITE_P(
    ShareModes, SaveBesideAHolder,
    ::testing::Values(
        HolderCase{"reader_sharing_nothing", kRead, 0, ERROR_SHARING_VIOLATION},
        HolderCase{"writer_sharing_nothing", kReadWrite, 0, ERROR_SHARING_VIOLATION},
        HolderCase{"reader_sharing_reads", kRead, kShareRead, ERROR_SHARING_VIOLATION},
        HolderCase{"reader_sharing_reads_and_deletion", kRead, FILE_SHARE_READ | FILE_SHARE_DELETE,
                   ERROR_SHARING_VIOLATION},
        // An editor: the move is refused, the rewrite in place is not.
        HolderCase{"writer_sharing_reads_and_writes", kReadWrite, kShareReadWrite, ERROR_SUCCESS},
        // An indexer, a scanner, a sync client.
        HolderCase{"reader_sharing_everything", kRead, kShareAll, ERROR_SUCCESS},
        HolderCase{"writer_sharing_everything", kReadWrite, kShareAll, ERROR_SUCCESS}),
    [](const auto& row) { return std::string(row.param.name); });

// --- two copies beside each other ------------------------------------------

// 64 KiB of one letter between two lines that say which: a torn file shows
// as neither.
std::string Content(char letter) {
    return std::string("FALSE\r\n") + letter + "|~|" + std::string(65536, letter) + "|~||~|;\r\n";
}

bool IsWhole(const std::string& bytes) {
    return bytes == Content('a') || bytes == Content('b');
}

// One copy: waits for the start, then saves and starts (loads) again five
// times, failing (exit code 1) on any error or torn read. Run only as a
// child of the test that follows.
TEST(TwoCopiesWin32, DISABLED_OneCopy) {
    const char* name = std::getenv("QUILLET_COPIES");
    const char* letter = std::getenv("QUILLET_LETTER");
    ASSERT_TRUE(name != nullptr && letter != nullptr);
    HANDLE ready = OpenSemaphoreA(SEMAPHORE_MODIFY_STATE, FALSE, (std::string(name) + "r").c_str());
    HANDLE go = OpenEventA(SYNCHRONIZE, FALSE, (std::string(name) + "g").c_str());
    ASSERT_TRUE(ready != nullptr && go != nullptr);
    ReleaseSemaphore(ready, 1, nullptr);
    WaitForSingleObject(go, INFINITE);
    for (int i = 0; i < 5; ++i) {
        platform::ReplaceTextFile("Password.Txt", Content(letter[0]));
        platform::TextFileReader reader;
        ASSERT_TRUE(reader.OpenExisting("Password.Txt"));
        std::string read(reader.ReadLine());
        read += "\r\n";
        read += reader.ReadLine();
        read += "\r\n";
        reader.Close();
        ASSERT_TRUE(IsWhole(read)) << "a torn file";
    }
    CloseHandle(ready);
    CloseHandle(go);
}

TEST(TwoCopiesWin32, SavingAndStartingBesideEachOtherNeverFailOrTear) {
    char self[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(nullptr, self, MAX_PATH), 0u);
    const std::string command = std::string("\"") + self +
                                "\" --gtest_filter=TwoCopiesWin32.DISABLED_OneCopy "
                                "--gtest_also_run_disabled_tests --gtest_brief=1";
    // The children's own reports go nowhere; their exit codes tell.
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE nowhere = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 &inherited, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(nowhere, INVALID_HANDLE_VALUE);
    int failed = 0;
    for (int round = 0; round < 20; ++round) {
        TempWorkDir dir;
        WriteFileBytes("Password.Txt", Content('a'));
        const std::string name =
            "quillet-copies-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(round);
        HANDLE ready = CreateSemaphoreA(nullptr, 0, 2, (name + "r").c_str());
        HANDLE go = CreateEventA(nullptr, TRUE, FALSE, (name + "g").c_str());
        ASSERT_TRUE(ready != nullptr && go != nullptr);
        SetEnvironmentVariableA("QUILLET_COPIES", name.c_str());
        PROCESS_INFORMATION children[2]{};
        const char* letters[] = {"a", "b"};
        for (int n = 0; n < 2; ++n) {
            SetEnvironmentVariableA("QUILLET_LETTER", letters[n]);
            STARTUPINFOA startup{};
            startup.cb = sizeof startup;
            startup.dwFlags = STARTF_USESTDHANDLES;
            startup.hStdOutput = startup.hStdError = nowhere;
            std::string line = command;
            ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                       dir.Path().c_str(), &startup, &children[n]));
        }
        for (int n = 0; n < 2; ++n) {
            ASSERT_EQ(WaitForSingleObject(ready, 60000), WAIT_OBJECT_0);
        }
        SetEvent(go);
        for (auto& child : children) {
            WaitForSingleObject(child.hProcess, 60000);
            DWORD code = 1;
            GetExitCodeProcess(child.hProcess, &code);
            failed += code != 0;
            EXPECT_EQ(code, 0u) << "round " << round;
            CloseHandle(child.hProcess);
            CloseHandle(child.hThread);
        }
        CloseHandle(ready);
        CloseHandle(go);
        EXPECT_TRUE(IsWhole(ReadFileBytes("Password.Txt"))) << "round " << round;
        EXPECT_EQ(dir.Listing(), "Password.Txt") << "round " << round;
    }
    EXPECT_EQ(failed, 0) << "copies that failed, of 40";
    SetEnvironmentVariableA("QUILLET_COPIES", nullptr);
    SetEnvironmentVariableA("QUILLET_LETTER", nullptr);
    CloseHandle(nowhere);
}

// --- under Wine: the Unix side ---------------------------------------------

// The Unix name of a Windows path, as Wine maps it: a Unix program starts in
// the directory that Wine was started in, not in the working directory.
std::string UnixPathOf(const std::string& path) {
    using ToUnix = char*(CDECL*)(const WCHAR*);
    const auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    WCHAR wide[MAX_PATH];
    WCHAR full[MAX_PATH];
    if (toUnix == nullptr ||
        MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH) == 0 ||
        GetFullPathNameW(wide, MAX_PATH, full, nullptr) == 0) {
        return path;
    }
    char* unix = toUnix(full);
    if (unix == nullptr) {
        return path;
    }
    std::string result = unix;
    HeapFree(GetProcessHeap(), 0, unix);
    return result;
}

// Runs a Unix shell command (Wine starts Unix programs too) and gives what
// it printed, "" where it did not run. Wine hands back no handle that waits
// for a Unix program, nor its output through a pipe, so the shell writes its
// output to a file beside the test's folder and the test waits for it.
std::string RunUnix(const std::string& command) {
    const std::string out = "..\\quillet-unix-" + std::to_string(GetCurrentProcessId());
    const std::string done = out + ".done";
    DeleteFileA(out.c_str());
    DeleteFileA(done.c_str());
    // Quoted by the Windows rules, which Wine follows to make the argument
    // list: \" is a quote inside the one argument.
    std::string line = "/bin/sh -c \"(" + command + ") > " + UnixPathOf(out) + " 2>&1; echo > " +
                       UnixPathOf(done) + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return "";
    }
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    for (int waited = 0;
         waited < 10000 && GetFileAttributesA(done.c_str()) == INVALID_FILE_ATTRIBUTES;
         waited += 10) {
        Sleep(10);
    }
    std::string printed = fs::exists(done) ? ReadFileBytes(out) : "";
    DeleteFileA(out.c_str());
    DeleteFileA(done.c_str());
    return printed;
}

void SetUnixMode(const std::string& path, unsigned mode) {
    char octal[8];
    std::snprintf(octal, sizeof octal, "%04o", mode);
    ASSERT_EQ(RunUnix("chmod " + std::string(octal) + " " + UnixPathOf(path) + " && echo ok"),
              "ok\n")
        << path;
}

unsigned UnixMode(const std::string& path) {
    const std::string printed = RunUnix("stat -c %a " + UnixPathOf(path));
    return printed.empty() ? 07777
                           : static_cast<unsigned>(std::strtoul(printed.c_str(), nullptr, 8));
}

TEST(SaveUnderWine, NeverGivesTheFileAPermissionBitItLacked) {
    if (!platform::UnderWine()) {
        GTEST_SKIP() << "Unix modes are Wine's";
    }
    for (const unsigned before : {0644u, 0640u, 0660u, 0600u, 0664u, 0666u}) {
        TempWorkDir dir;
        WriteFileBytes("Password.Txt", kOld);
        SetUnixMode("Password.Txt", before);
        ASSERT_EQ(UnixMode("Password.Txt"), before);
        platform::ReplaceTextFile("Password.Txt", kNew);
        const unsigned after = UnixMode("Password.Txt");
        EXPECT_EQ(after & ~before, 0u) << std::oct << before << " became " << after;
        EXPECT_EQ(after & 0600u, 0600u) << std::oct << before << " became " << after;
        EXPECT_TRUE(IsOwnerOnly("Password.Txt")) << std::oct << before;
        EXPECT_EQ(ReadFileBytes("Password.Txt"), kNew);
    }
}

// A folder that refuses new files (mode 0555 on the Unix side, as an ACL
// without "create files" on Windows) with a file the user may write.
TEST(SaveUnderWine, AFolderWithoutCreateRightsRewritesTheFileInPlace) {
    if (!platform::UnderWine()) {
        GTEST_SKIP() << "the folder's mode is set on the Unix side";
    }
    for (const unsigned mode : {0600u, 0644u}) {
        TempWorkDir dir;
        ASSERT_TRUE(CreateDirectoryA("folder", nullptr));
        WriteFileBytes("folder/Password.Txt", kOld);
        SetUnixMode("folder/Password.Txt", mode);
        SetUnixMode("folder", 0555);
        const std::uint64_t index = FileIdentityOf("folder/Password.Txt");
        const int code = CodeOf([] { platform::ReplaceTextFile("folder\\Password.Txt", kNew); });
        SetUnixMode("folder", 0700);
        EXPECT_EQ(code, 0) << std::oct << mode;
        EXPECT_EQ(ReadFileBytes("folder/Password.Txt"), kNew) << std::oct << mode;
        EXPECT_EQ(FileIdentityOf("folder/Password.Txt"), index) << std::oct << mode;
        EXPECT_EQ(UnixMode("folder/Password.Txt"), mode) << "the file's own mode stays";
        int names = 0;
        for (const auto& entry : fs::directory_iterator("folder")) {
            names += entry.is_regular_file() ? 1 : 0;
        }
        EXPECT_EQ(names, 1) << "nothing left beside it";
    }
    // The read-only file is still refused, and a missing one cannot be made.
    TempWorkDir dir;
    ASSERT_TRUE(CreateDirectoryA("folder", nullptr));
    WriteFileBytes("folder/Password.Txt", kOld);
    SetUnixMode("folder/Password.Txt", 0400);
    SetUnixMode("folder", 0555);
    EXPECT_EQ(CodeOf([] { platform::ReplaceTextFile("folder\\Password.Txt", kNew); }), 5);
    EXPECT_EQ(CodeOf([] { platform::ReplaceTextFile("folder\\Other.Txt", kNew); }), 5);
    SetUnixMode("folder", 0700);
    SetUnixMode("folder/Password.Txt", 0600);
    EXPECT_EQ(ReadFileBytes("folder/Password.Txt"), kOld);
}

} // namespace
