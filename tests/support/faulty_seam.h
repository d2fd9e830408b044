#pragma once

// The system's fault seam under one name, with the codes that tests of both
// systems share, so that a test of a behaviour both have is written once.
#include <cstdint>
#include <string>

#ifdef _WIN32
#include "faulty_file_system_win32.h"

using Faulty = FaultyWin32FileSystem;
using SeamScope = platform::ScopedWin32FileSystem;
// A code of the seam: an errno, or a system error code.
using SeamCode = DWORD;
inline constexpr SeamCode kAccessDenied = ERROR_ACCESS_DENIED;
#else
#include "faulty_file_system_posix.h"

#include <cerrno>
#include <sys/stat.h>

using Faulty = FaultyFileSystem;
using SeamScope = platform::ScopedFileSystem;
using SeamCode = int;
inline constexpr SeamCode kAccessDenied = EACCES;
#endif

// The folder refuses the save's temporary file, named or nameless.
inline void RefuseTemporaries(Faulty& faulty) {
#ifndef _WIN32
    faulty.withoutTmpfile = true;
#endif
    faulty.FailAt(Faulty::Step::Open, On::Temporary, kAccessDenied);
}

// The file's identity on its volume: the same after a rewrite in place,
// another after a replace; 0 where there is no file.
inline std::uint64_t FileIdentityOf(const std::string& path) {
#ifdef _WIN32
    HANDLE file =
        CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 0;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    GetFileInformationByHandle(file, &information);
    CloseHandle(file);
    return (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
#else
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
#endif
}
