/*
 * Carries out file operations through the Win32 ANSI calls and, for attributes, link counts and
 * delete marks on open handles, through ntdll functions looked up at run time. Both ways end in a
 * system error code: Win32 failures are read from GetLastError(), while CallNtdll() translates an
 * NTSTATUS. CurrentWin32FileSystem() gives callers the replacement in `current`, or the shared
 * Win32 object where there is none. Scoped replacements nest by saving the pointer they displace,
 * so they must end in reverse order.
 */
#include "platform/file_system_win32.h"

#include <shlobj.h>
#include <winternl.h>

namespace platform {
namespace {

// The argument is evaluated first, so the code is read right after the call that failed; another
// API call in between could overwrite it.
DWORD Result(BOOL succeeded) {
    return succeeded ? ERROR_SUCCESS : GetLastError();
}

constexpr int kFileBasicInformation = 4;
constexpr int kFileStandardInformation = 5;
constexpr int kFileDispositionInformation = 13;

// ntdll's FILE_BASIC_INFORMATION and FILE_STANDARD_INFORMATION.
struct BasicInformation {
    // Field order and sizes must match what ntdll reads and writes, since the call gets only a
    // pointer and sizeof. Here that is four times 8 bytes plus 4, padded to 40.
    LARGE_INTEGER creation, lastAccess, lastWrite, change;
    ULONG attributes;
};
struct StandardInformation {
    LARGE_INTEGER allocation, end;
    ULONG links;
    BOOLEAN deletePending, directory;
};

// Declared ahead because the class below calls them, while their definitions follow it.
DWORD QueryInformation(HANDLE file, void* information, ULONG size, int kind);
DWORD SetInformation(HANDLE file, void* information, ULONG size, int kind);

using InformationFile = NTSTATUS(NTAPI*)(HANDLE, IO_STATUS_BLOCK*, void*, ULONG, int);
using StatusToError = ULONG(NTAPI*)(NTSTATUS);

// Found at run time: ntdll has no import library in every toolchain.
template <typename Function> Function FromNtdll(const char* name) {
    // ntdll is mapped into every Windows process, so its handle is only looked up: no reference is
    // taken and none has to be released.
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll == nullptr
               ? nullptr
               : reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(ntdll, name)));
}

class Win32 final : public Win32FileSystem {
public:
    DWORD Open(const std::string& path, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
               DWORD disposition, DWORD flags, HANDLE* file) override {
        *file = CreateFileA(path.c_str(), access, share, security, disposition, flags, nullptr);
        return *file == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
    }
    DWORD Size(HANDLE file, std::uint64_t* size) override {
        LARGE_INTEGER value{};
        if (!GetFileSizeEx(file, &value)) {
            return GetLastError();
        }
        *size = static_cast<std::uint64_t>(value.QuadPart);
        return ERROR_SUCCESS;
    }
    DWORD Type(HANDLE file, DWORD* type) override {
        // GetLastError() keeps the code of an earlier failure, which a file of truly unknown type
        // would otherwise seem to have raised.
        SetLastError(ERROR_SUCCESS);
        *type = GetFileType(file);
        // FILE_TYPE_UNKNOWN is also the answer for a failure.
        return *type == FILE_TYPE_UNKNOWN ? GetLastError() : ERROR_SUCCESS;
    }
    // `information` is filled only after both queries succeed; on a failure it keeps its former
    // values.
    DWORD Information(HANDLE file, FileInformation* information) override {
        BasicInformation basic{};
        DWORD status = QueryInformation(file, &basic, sizeof basic, kFileBasicInformation);
        if (status != ERROR_SUCCESS) {
            return status;
        }
        StandardInformation standard{};
        status = QueryInformation(file, &standard, sizeof standard, kFileStandardInformation);
        if (status != ERROR_SUCCESS) {
            return status;
        }
        information->attributes = basic.attributes;
        information->links = standard.links;
        return ERROR_SUCCESS;
    }
    DWORD Read(HANDLE file, void* buffer, DWORD count, DWORD* done) override {
        return Result(ReadFile(file, buffer, count, done, nullptr));
    }
    DWORD Write(HANDLE file, const void* buffer, DWORD count, DWORD* done) override {
        return Result(WriteFile(file, buffer, count, done, nullptr));
    }
    DWORD Flush(HANDLE file) override { return Result(FlushFileBuffers(file)); }
    // SetEndOfFile cuts at the file pointer, so the pointer moves first and stays there: cutting a
    // 25-byte file to 10 leaves the next write starting at offset 10. A length past the end
    // extends the file.
    DWORD Truncate(HANDLE file, std::uint64_t length) override {
        LARGE_INTEGER at{};
        at.QuadPart = static_cast<LONGLONG>(length);
        if (!SetFilePointerEx(file, at, nullptr, FILE_BEGIN)) {
            return GetLastError();
        }
        return Result(SetEndOfFile(file));
    }
    DWORD Seek(HANDLE file, std::uint64_t offset) override {
        LARGE_INTEGER at{};
        at.QuadPart = static_cast<LONGLONG>(offset);
        return Result(SetFilePointerEx(file, at, nullptr, FILE_BEGIN));
    }
    DWORD CreateFolder(const std::string& path, SECURITY_ATTRIBUTES* security) override {
        return Result(CreateDirectoryA(path.c_str(), security));
    }
    // The system's own name for the folder: LOCALAPPDATA from Vista on;
    // on XP, which lacks it, the shell's answer, from a shell32 loaded only
    // then (the program imports no DLL that is not on every system).
    DWORD LocalAppData(std::string* folder) override {
        char path[MAX_PATH] = {};
        const DWORD length = GetEnvironmentVariableA("LOCALAPPDATA", path, MAX_PATH);
        // On success the length leaves out the terminator; for a buffer too small it is the size
        // needed, terminator included. With MAX_PATH at 260, a value of 259 characters returns 259
        // and is taken, while one of 260 returns 261 and goes on to the shell. An unset variable
        // gives 0.
        if (length > 0 && length < MAX_PATH) {
            *folder = path;
            return ERROR_SUCCESS;
        }
        HMODULE shell = LoadLibraryA("shell32.dll");
        using GetFolderPath = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPSTR);
        const auto getFolderPath = shell == nullptr
                                       ? nullptr
                                       : reinterpret_cast<GetFolderPath>(reinterpret_cast<void*>(
                                             GetProcAddress(shell, "SHGetFolderPathA")));
        const HRESULT status =
            getFolderPath == nullptr
                ? E_FAIL
                : getFolderPath(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, path);
        // Released only after the call, as the function's code lives in the library; the answer is
        // already in `path`.
        if (shell != nullptr) {
            FreeLibrary(shell);
        }
        if (FAILED(status)) {
            // An HRESULT that wraps a Win32 code gives it back: 0x80070005 becomes 5. Others, such
            // as the E_FAIL used when the function is not found, have no such code inside and
            // become ERROR_PATH_NOT_FOUND.
            return HRESULT_FACILITY(status) == FACILITY_WIN32 ? HRESULT_CODE(status)
                                                              : ERROR_PATH_NOT_FOUND;
        }
        *folder = path;
        return ERROR_SUCCESS;
    }
    DWORD SetDeleteOnClose(HANDLE file, bool remove) override {
        // The disposition structure is a single one-byte BOOLEAN, so a four-byte BOOL would not
        // match its size.
        BOOLEAN deleteFile = remove ? TRUE : FALSE;
        return SetInformation(file, &deleteFile, sizeof deleteFile, kFileDispositionInformation);
    }
    DWORD Close(HANDLE file) override { return Result(CloseHandle(file)); }
    DWORD Attributes(const std::string& path, DWORD* attributes) override {
        *attributes = GetFileAttributesA(path.c_str());
        return *attributes == INVALID_FILE_ATTRIBUTES ? GetLastError() : ERROR_SUCCESS;
    }
    DWORD SetAttributes(HANDLE file, DWORD attributes) override {
        // Zero times leave the file's times as they are.
        FILE_BASIC_INFORMATION basic{};
        // An attribute value of 0 likewise means no change; clearing the attributes takes
        // FILE_ATTRIBUTE_NORMAL.
        basic.FileAttributes = attributes;
        return SetInformation(file, &basic, sizeof basic, kFileBasicInformation);
    }
    DWORD Move(const std::string& from, const std::string& to, DWORD flags) override {
        return Result(MoveFileExA(from.c_str(), to.c_str(), flags));
    }
    DWORD Delete(const std::string& path) override { return Result(DeleteFileA(path.c_str())); }
    DWORD Link(const std::string& existing, const std::string& link) override {
        // CreateHardLinkA takes the new name first, the reverse of this method's order.
        return Result(CreateHardLinkA(link.c_str(), existing.c_str(), nullptr));
    }
    DWORD List(const std::string& pattern, std::vector<FoundFile>* found) override {
        found->clear();
        WIN32_FIND_DATAA data{};
        HANDLE search = FindFirstFileA(pattern.c_str(), &data);
        if (search == INVALID_HANDLE_VALUE) {
            const DWORD status = GetLastError();
            return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
        }
        do {
            // The high half is widened before the shift, as shifting a 32-bit value by 32 is
            // undefined. High 1 and low 5 give 4294967301.
            found->push_back({data.cFileName, data.dwFileAttributes,
                              (std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) |
                                  data.ftLastWriteTime.dwLowDateTime});
        } while (FindNextFileA(search, &data));
        // Read before FindClose, which may change it. The loop ends on any failure, and only
        // ERROR_NO_MORE_FILES means the listing is complete; with another code `found` holds the
        // entries read so far.
        const DWORD status = GetLastError();
        FindClose(search);
        return status == ERROR_NO_MORE_FILES ? ERROR_SUCCESS : status;
    }
    DWORD GetSecurity(const std::string& path, SECURITY_INFORMATION which,
                      std::vector<unsigned char>* descriptor) override {
        DWORD needed = 0;
        // Asks only for the size and is expected to fail for want of a buffer, so its result is
        // ignored. A size still 0 means that it failed for another reason.
        GetFileSecurityA(path.c_str(), which, nullptr, 0, &needed);
        if (needed == 0) {
            return GetLastError();
        }
        descriptor->assign(needed, 0);
        return Result(GetFileSecurityA(path.c_str(), which, descriptor->data(), needed, &needed));
    }
    DWORD SetSecurity(HANDLE file, SECURITY_INFORMATION which,
                      PSECURITY_DESCRIPTOR descriptor) override {
        return Result(SetKernelObjectSecurity(file, which, descriptor));
    }
    void Pause(DWORD milliseconds) override { Sleep(milliseconds); }
};

// Both functions must have been found before the call is made, since without the translation a
// failure could not be reported as a system error code.
DWORD CallNtdll(InformationFile call, HANDLE file, void* information, ULONG size, int kind) {
    static const auto toError = FromNtdll<StatusToError>("RtlNtStatusToDosError");
    if (call == nullptr || toError == nullptr) {
        return ERROR_CALL_NOT_IMPLEMENTED;
    }
    IO_STATUS_BLOCK io{};
    const NTSTATUS status = call(file, &io, information, size, kind);
    // Failure statuses have the top bit set and so are negative: 0xC0000022, access denied, is
    // translated to 5. Zero and positive statuses count as success.
    return status >= 0 ? ERROR_SUCCESS : static_cast<DWORD>(toError(status));
}

DWORD QueryInformation(HANDLE file, void* information, ULONG size, int kind) {
    // Looked up on the first call and kept, a null result included.
    static const auto query = FromNtdll<InformationFile>("NtQueryInformationFile");
    return CallNtdll(query, file, information, size, kind);
}

DWORD SetInformation(HANDLE file, void* information, ULONG size, int kind) {
    static const auto set = FromNtdll<InformationFile>("NtSetInformationFile");
    return CallNtdll(set, file, information, size, kind);
}

Win32FileSystem* current = nullptr;

} // namespace

Win32FileSystem& RealWin32FileSystem() {
    // Built on first use, so it can be called even while other static objects are being
    // initialised.
    static Win32 win32;
    return win32;
}

Win32FileSystem& CurrentWin32FileSystem() {
    return current != nullptr ? *current : RealWin32FileSystem();
}

ScopedWin32FileSystem::ScopedWin32FileSystem(Win32FileSystem& replacement) : previous_(current) {
    current = &replacement;
}

ScopedWin32FileSystem::~ScopedWin32FileSystem() {
    current = previous_;
}

} // namespace platform
