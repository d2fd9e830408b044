#include "platform/file_rules_win32.h"

#include "platform/file_names.h"
#include "platform/io_error_win32.h"
#include "platform/owner_only_win32.h"

namespace platform {
namespace {

// A second in the 100 ns steps of a FILETIME.
constexpr std::uint64_t kTick = 10'000'000;

// Whether the process that wrote a temporary file has ended. Our own id
// counts as ended: this process writes no temporary file while it looks.
// One that cannot be opened for another reason than its absence counts as
// running.
bool WriterGone(unsigned long writer) {
    if (writer == GetCurrentProcessId()) {
        return true;
    }
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(writer));
    if (process == nullptr) {
        return GetLastError() == ERROR_INVALID_PARAMETER;
    }
    const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

} // namespace

bool IsExists(DWORD status) {
    return status == ERROR_FILE_EXISTS || status == ERROR_ALREADY_EXISTS;
}

DWORD RegularFileStatus(Win32FileSystem& fs, HANDLE file) {
    DWORD type = FILE_TYPE_UNKNOWN;
    const DWORD status = fs.Type(file, &type);
    if (status != ERROR_SUCCESS) {
        return status;
    }
    if (type != FILE_TYPE_DISK) {
        // A device (NUL, COM1, a device node under Wine) or a pipe.
        return ERROR_ACCESS_DENIED;
    }
    // A volume or a block device is "on a disk" too, but has no file
    // information of its own.
    FileInformation information{};
    if (fs.Information(file, &information) != ERROR_SUCCESS ||
        (information.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return ERROR_ACCESS_DENIED;
    }
    return ERROR_SUCCESS;
}

Found Examine(Win32FileSystem& fs, const std::string& path) {
    HANDLE file = INVALID_HANDLE_VALUE;
    const DWORD status =
        fs.Open(path, 0, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, &file);
    if (status == ERROR_FILE_NOT_FOUND) {
        return Found::Nothing;
    }
    CheckIoResult(status);
    const DWORD regular = RegularFileStatus(fs, file);
    fs.Close(file);
    if (regular == ERROR_ACCESS_DENIED) {
        return Found::Other;
    }
    CheckIoResult(regular);
    return Found::RegularFile;
}

bool ExistsAsRegularFile(Win32FileSystem& fs, const std::string& path) {
    switch (Examine(fs, path)) {
    case Found::Nothing:
        return false;
    case Found::Other:
        RaiseIoError(ERROR_ACCESS_DENIED);
    case Found::RegularFile:
        break;
    }
    return true;
}

bool CheckReplaceable(Win32FileSystem& fs, const std::string& path, DWORD* attributes) {
    // No record file, and a save must not put a regular file in its place.
    if (!ExistsAsRegularFile(fs, path)) {
        return false;
    }
    const DWORD status = fs.Attributes(path, attributes);
    if (status == ERROR_FILE_NOT_FOUND) {
        return false;
    }
    CheckIoResult(status);
    // The attribute holds for every user, administrators too.
    if ((*attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
        RaiseIoError(ERROR_ACCESS_DENIED);
    }
    // The open for writing, without truncating: 5 where the user may not
    // write the file, 32 where another program holds it without sharing
    // writes. A holder that shares writes but not deletion refuses only the
    // final move, and the save then rewrites the file in place.
    HANDLE file = INVALID_HANDLE_VALUE;
    CheckIoResult(fs.Open(path, GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, &file));
    fs.Close(file);
    return true;
}

// Temporary files of this target, owned by this user, and left over: their
// writer gone, or untouched for long enough that no running copy of the
// program can still be writing them (one that is still open is refused with
// 32 anyway, for it is shared with nobody). Best effort: a leftover must not
// stop the save or the load.
void RemoveStaleTemporaries(Win32FileSystem& fs, const std::string& target) {
    const std::string directory = DirectoryPartOf(target, kSeparators);
    const std::string base = BaseNameOf(target, kSeparators);
    std::vector<FoundFile> found;
    if (fs.List(TemporaryNamePattern(target, kSeparators), &found) != ERROR_SUCCESS ||
        found.empty()) {
        return;
    }
    std::vector<unsigned char> user;
    if (!ReadTokenUser(&user)) {
        return;
    }
    PSID self = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
    FILETIME nowTime{};
    GetSystemTimeAsFileTime(&nowTime);
    const std::uint64_t now = (std::uint64_t{nowTime.dwHighDateTime} << 32) | nowTime.dwLowDateTime;
    for (const FoundFile& file : found) {
        const TemporaryNameInfo info = ReadTemporaryName(file.name, base);
        const long long untouched =
            now < file.lastWrite ? 0 : static_cast<long long>((now - file.lastWrite) / kTick);
        if ((file.attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0 ||
            !IsLeftOver(info, untouched, WriterGone)) {
            continue;
        }
        const std::string path = directory + file.name;
        std::vector<unsigned char> descriptor;
        PSID owner = nullptr;
        BOOL defaulted = FALSE;
        if (fs.GetSecurity(path, OWNER_SECURITY_INFORMATION, &descriptor) == ERROR_SUCCESS &&
            GetSecurityDescriptorOwner(descriptor.data(), &owner, &defaulted) && owner != nullptr &&
            IsValidSid(owner) && EqualSid(owner, self)) {
            fs.Delete(path);
        }
    }
}

} // namespace platform
