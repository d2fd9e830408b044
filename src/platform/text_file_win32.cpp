#include "platform/text_file.h"

#include "platform/file_system_win32.h"
#include "platform/io_error.h"
#include "platform/owner_only_win32.h"

#include <algorithm>
#include <random>

// The file layer on the Win32 API. The I/O error's code is the system's own
// code as GetLastError() gives it: the message table is in that numbering.
// Where text_file.h speaks of POSIX: "mode 0600" is a DACL for the user
// alone, "the old mode" is the old file's DACL and attributes, the rename is
// MoveFileExA with write-through, and a symlink is not resolved (XP has none
// for files; the move replaces a link itself).
namespace platform {
namespace {

constexpr int kTemporaryNameAttempts = 100;
// Kept from the old file on the new one; the read-only attribute has been
// refused before, and the rest describes the file rather than its place.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN |
                                  FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
constexpr DWORD kLargestTransfer = 1u << 30;

[[noreturn]] void Raise(DWORD code) {
    throw IoError(static_cast<int>(code));
}

void Check(DWORD code) {
    if (code != ERROR_SUCCESS) {
        Raise(code);
    }
}

HANDLE HandleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

void WriteAll(Win32FileSystem& fs, HANDLE file, const std::string& content) {
    size_t written = 0;
    while (written < content.size()) {
        const auto count =
            static_cast<DWORD>(std::min<size_t>(content.size() - written, kLargestTransfer));
        DWORD done = 0;
        Check(fs.Write(file, content.data() + written, count, &done));
        if (done == 0) {
            Raise(ERROR_DISK_FULL);
        }
        written += done;
    }
}

size_t LastSeparator(const std::string& path) {
    return path.find_last_of("/\\");
}

std::string TemporaryName(const std::string& target) {
    static std::mt19937 generator{std::random_device{}()};
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::uniform_int_distribution<size_t> pick(0, sizeof digits - 2);
    std::string suffix(8, '0');
    for (char& c : suffix) {
        c = digits[pick(generator)];
    }
    const size_t separator = LastSeparator(target);
    if (separator == std::string::npos) {
        return "." + target + "." + suffix + ".tmp";
    }
    return target.substr(0, separator + 1) + "." + target.substr(separator + 1) + "." + suffix +
           ".tmp";
}

// A new file holds passwords: owner-only, shared with nobody while it is
// written.
HANDLE CreateExclusive(Win32FileSystem& fs, const std::string& path, DWORD* status) {
    OwnerOnlySecurity security;
    HANDLE file = INVALID_HANDLE_VALUE;
    *status = fs.Open(path, GENERIC_WRITE, 0, security.Attributes(), CREATE_NEW,
                      FILE_ATTRIBUTE_NORMAL, &file);
    return file;
}

HANDLE CreateTemporary(Win32FileSystem& fs, const std::string& target, std::string* name) {
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        *name = TemporaryName(target);
        DWORD status = ERROR_SUCCESS;
        HANDLE file = CreateExclusive(fs, *name, &status);
        if (status != ERROR_FILE_EXISTS && status != ERROR_ALREADY_EXISTS) {
            Check(status);
            return file;
        }
    }
    Raise(ERROR_FILE_EXISTS);
}

// Refuses a target that the save must not replace; reports whether it
// exists and gives its attributes.
bool CheckReplaceable(Win32FileSystem& fs, const std::string& path, DWORD* attributes) {
    const DWORD status = fs.Attributes(path, attributes);
    if (status == ERROR_FILE_NOT_FOUND) {
        return false;
    }
    Check(status);
    // The attribute holds for every user, administrators too.
    if ((*attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
        Raise(ERROR_ACCESS_DENIED);
    }
    // The open for writing, without truncating: 5 where the user may not
    // write the file, 32 where another program holds it without sharing.
    // Asking for delete access too finds a holder that would make the final
    // move fail, before anything is written.
    HANDLE file = INVALID_HANDLE_VALUE;
    Check(fs.Open(path, GENERIC_WRITE | DELETE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_ATTRIBUTE_NORMAL, &file));
    fs.Close(file);
    return true;
}

// The old file's DACL and attributes go to the new one, as the old mode
// does on POSIX. Best effort: where they cannot be copied, the new file keeps
// its own owner-only DACL, the safer of the two.
void KeepOldSecurity(Win32FileSystem& fs, const std::string& from, const std::string& to) {
    std::vector<unsigned char> descriptor;
    if (fs.GetSecurity(from, DACL_SECURITY_INFORMATION, &descriptor) == ERROR_SUCCESS) {
        fs.SetSecurity(to, DACL_SECURITY_INFORMATION, descriptor.data());
    }
}

} // namespace

void TextFileReader::Release() noexcept {
    if (handle_ != -1) {
        CurrentWin32FileSystem().Close(HandleOf(handle_));
        handle_ = -1;
    }
}

bool TextFileReader::OpenExisting(const std::string& path) {
    Win32FileSystem& fs = CurrentWin32FileSystem();
    HANDLE file = INVALID_HANDLE_VALUE;
    // Others may go on reading and writing it: the program holds no lock.
    const DWORD status =
        fs.Open(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, &file);
    if (status == ERROR_FILE_NOT_FOUND) {
        return false;
    }
    Check(status);
    handle_ = reinterpret_cast<std::intptr_t>(file);
    std::uint64_t size = 0;
    Check(fs.Size(file, &size));
    SizeBufferFor(size);
    return true;
}

size_t TextFileReader::ReadSome(char* into, size_t room) {
    DWORD done = 0;
    Check(CurrentWin32FileSystem().Read(
        HandleOf(handle_), into, static_cast<DWORD>(std::min<size_t>(room, kLargestTransfer)),
        &done));
    return done;
}

void TextFileReader::Close() {
    HANDLE file = HandleOf(handle_);
    handle_ = -1;
    Check(CurrentWin32FileSystem().Close(file));
}

void CreateTextFile(const std::string& path, const std::string& content) {
    Win32FileSystem& fs = CurrentWin32FileSystem();
    DWORD status = ERROR_SUCCESS;
    HANDLE file = CreateExclusive(fs, path, &status);
    Check(status);
    try {
        WriteAll(fs, file, content);
    } catch (...) {
        fs.Close(file);
        fs.Delete(path);
        throw;
    }
    const DWORD closed = fs.Close(file);
    if (closed != ERROR_SUCCESS) {
        fs.Delete(path);
        Raise(closed);
    }
}

void ReplaceTextFile(const std::string& path, const std::string& content) {
    Win32FileSystem& fs = CurrentWin32FileSystem();
    DWORD oldAttributes = 0;
    const bool exists = CheckReplaceable(fs, path, &oldAttributes);

    std::string temporary;
    HANDLE file = CreateTemporary(fs, path, &temporary);
    bool open = true;
    try {
        if (exists) {
            KeepOldSecurity(fs, path, temporary);
        }
        WriteAll(fs, file, content);
        // A failed flush is never retried: what it could not write may
        // already be gone from the cache, so a second success proves nothing.
        Check(fs.Flush(file));
        open = false;
        Check(fs.Close(file));
        if (exists && (oldAttributes & kKeptAttributes) != 0) {
            fs.SetAttributes(temporary, oldAttributes & kKeptAttributes);
        }
        // Atomic on NTFS: readers see the old file or the new one, never a
        // mixture, and the write-through returns only once the move is on
        // the disk.
        Check(fs.Move(temporary, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    } catch (...) {
        if (open) {
            fs.Close(file);
        }
        fs.Delete(temporary);
        throw;
    }
}

} // namespace platform
