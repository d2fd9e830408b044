#pragma once

#include <cstdint>
#include <string>
#include <vector>
#include <windows.h>

namespace platform {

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
    // ReadFile and WriteFile, synchronous.
    virtual DWORD Read(HANDLE file, void* buffer, DWORD count, DWORD* done) = 0;
    virtual DWORD Write(HANDLE file, const void* buffer, DWORD count, DWORD* done) = 0;
    // FlushFileBuffers.
    virtual DWORD Flush(HANDLE file) = 0;
    // CloseHandle.
    virtual DWORD Close(HANDLE file) = 0;
    // GetFileAttributesA and SetFileAttributesA.
    virtual DWORD Attributes(const std::string& path, DWORD* attributes) = 0;
    virtual DWORD SetAttributes(const std::string& path, DWORD attributes) = 0;
    // MoveFileExA.
    virtual DWORD Move(const std::string& from, const std::string& to, DWORD flags) = 0;
    // DeleteFileA.
    virtual DWORD Delete(const std::string& path) = 0;
    // GetFileSecurityA, into a buffer sized to the descriptor, and
    // SetFileSecurityA.
    virtual DWORD GetSecurity(const std::string& path, SECURITY_INFORMATION which,
                              std::vector<unsigned char>* descriptor) = 0;
    virtual DWORD SetSecurity(const std::string& path, SECURITY_INFORMATION which,
                              PSECURITY_DESCRIPTOR descriptor) = 0;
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
