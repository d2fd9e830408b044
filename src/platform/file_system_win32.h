#pragma once

#include <cstdint>
#include <string>
#include <vector>
#include <windows.h>

namespace platform {

// What the file system keeps of an open file itself.
struct FileInformation {
    DWORD attributes = 0;
    DWORD links = 0;
};

// One entry of a directory listing.
struct FoundFile {
    std::string name;
    DWORD attributes = 0;
    // ftLastWriteTime, in 100 ns steps since 1601.
    std::uint64_t lastWrite = 0;
};

// The one seam through which every Win32 call that touches a file passes, so
// that a test can fail any single step with a chosen system error code. Each
// call does what its Win32 namesake does and returns ERROR_SUCCESS, or the
// code that GetLastError() gave for the failure.
class Win32FileSystem {
public:
    virtual ~Win32FileSystem() = default;

    // CreateFileA.
    virtual DWORD Open(const std::string& path, DWORD access, DWORD share,
                       SECURITY_ATTRIBUTES* security, DWORD disposition, DWORD flags,
                       HANDLE* file) = 0;
    // GetFileSizeEx.
    virtual DWORD Size(HANDLE file, std::uint64_t* size) = 0;
    // GetFileType; and the file's attributes and number of names, through
    // ntdll's NtQueryInformationFile (FileBasicInformation and
    // FileStandardInformation, which XP has). GetFileInformationByHandle
    // would also ask the volume for its serial number, which under Wine is
    // a round trip to the mount manager's process at every start.
    virtual DWORD Type(HANDLE file, DWORD* type) = 0;
    virtual DWORD Information(HANDLE file, FileInformation* information) = 0;
    // ReadFile and WriteFile, synchronous.
    virtual DWORD Read(HANDLE file, void* buffer, DWORD count, DWORD* done) = 0;
    virtual DWORD Write(HANDLE file, const void* buffer, DWORD count, DWORD* done) = 0;
    // FlushFileBuffers.
    virtual DWORD Flush(HANDLE file) = 0;
    // SetFilePointerEx to `length`, then SetEndOfFile: cuts the file there.
    virtual DWORD Truncate(HANDLE file, std::uint64_t length) = 0;
    // SetFilePointerEx to `offset` from the start.
    virtual DWORD Seek(HANDLE file, std::uint64_t offset) = 0;
    // CreateDirectoryA.
    virtual DWORD CreateFolder(const std::string& path, SECURITY_ATTRIBUTES* security) = 0;
    // The user's own local application data folder (CSIDL_LOCAL_APPDATA).
    virtual DWORD LocalAppData(std::string* folder) = 0;
    // Marks the open file to be deleted when its last handle closes, or
    // takes the mark back: ntdll's NtSetInformationFile with
    // FileDispositionInformation, which XP has (Vista's
    // SetFileInformationByHandle does the same).
    virtual DWORD SetDeleteOnClose(HANDLE file, bool remove) = 0;
    // CloseHandle.
    virtual DWORD Close(HANDLE file) = 0;
    // GetFileAttributesA; and the attributes of an open file, through
    // ntdll's NtSetInformationFile with FileBasicInformation (what
    // SetFileAttributesA does by name).
    virtual DWORD Attributes(const std::string& path, DWORD* attributes) = 0;
    virtual DWORD SetAttributes(HANDLE file, DWORD attributes) = 0;
    // MoveFileExA.
    virtual DWORD Move(const std::string& from, const std::string& to, DWORD flags) = 0;
    // DeleteFileA.
    virtual DWORD Delete(const std::string& path) = 0;
    // CreateHardLinkA: `link` becomes a second name of `existing`.
    virtual DWORD Link(const std::string& existing, const std::string& link) = 0;
    // FindFirstFileA and FindNextFileA over `pattern`; no match is an empty
    // listing, not a failure.
    virtual DWORD List(const std::string& pattern, std::vector<FoundFile>* found) = 0;
    // GetFileSecurityA, into a buffer sized to the descriptor; and
    // SetKernelObjectSecurity on an open file (opened with WRITE_DAC).
    virtual DWORD GetSecurity(const std::string& path, SECURITY_INFORMATION which,
                              std::vector<unsigned char>* descriptor) = 0;
    virtual DWORD SetSecurity(HANDLE file, SECURITY_INFORMATION which,
                              PSECURITY_DESCRIPTOR descriptor) = 0;
    // Sleep: the pause before a step is tried again.
    virtual void Pause(DWORD milliseconds) = 0;
};

// The real file system.
Win32FileSystem& RealWin32FileSystem();

// The file system the text-file routines use: the real one unless a test
// has put another in place.
Win32FileSystem& CurrentWin32FileSystem();

// Puts `replacement` in place for as long as it lives.
class ScopedWin32FileSystem {
public:
    explicit ScopedWin32FileSystem(Win32FileSystem& replacement);
    ~ScopedWin32FileSystem();
    ScopedWin32FileSystem(const ScopedWin32FileSystem&) = delete;
    ScopedWin32FileSystem& operator=(const ScopedWin32FileSystem&) = delete;

private:
    Win32FileSystem* previous_;
};

} // namespace platform
