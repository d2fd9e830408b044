#include "platform/text_file.h"

#include "platform/file_system_win32.h"
#include "platform/io_error.h"
#include "platform/owner_only_win32.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

// The file layer on the Win32 API. The I/O error's code is the system's own
// code as GetLastError() gives it: the message table is in that numbering.
// Where text_file.h speaks of POSIX: "mode 0600" is a DACL for the user
// alone, "the old mode" is the old file's DACL and attributes, the rename is
// MoveFileExA with write-through, and a symlink is not resolved (XP has none
// for files; the move replaces a link itself). "A regular file" is one that
// a query open (no access asked, so no device acts on it and no pipe is
// waited for) finds on a disk with file information of its own; a directory
// fails that open with 5 by itself.
namespace platform {
namespace {

constexpr int kTemporaryNameAttempts = 100;
constexpr int kKeptCopyAttempts = 1000;
constexpr size_t kTemporarySuffixLength = 8;
constexpr const char kTemporaryDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
// As on POSIX: a save writes its temporary file from creation to move in a
// moment; one untouched for a quarter of an hour belongs to a save that was
// ended without its cleanup (a power loss, or an end between the close and
// the move).
constexpr std::uint64_t kStaleTemporaryAge = std::uint64_t{15} * 60 * 10'000'000; // 100 ns
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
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

// The directory part of `path`, with its separator ("" for a bare name).
std::string DirectoryPartOf(const std::string& path) {
    const size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? "" : path.substr(0, separator + 1);
}

std::string BaseNameOf(const std::string& path) {
    return path.substr(DirectoryPartOf(path).size());
}

std::string TemporaryName(const std::string& target) {
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof kTemporaryDigits - 2);
    std::string suffix(kTemporarySuffixLength, '0');
    for (char& c : suffix) {
        c = kTemporaryDigits[pick(generator)];
    }
    return DirectoryPartOf(target) + "." + BaseNameOf(target) + "." + suffix + ".tmp";
}

bool IsTemporaryNameOf(const std::string& name, const std::string& base) {
    const std::string prefix = "." + base + ".";
    const std::string suffix = ".tmp";
    if (name.size() != prefix.size() + kTemporarySuffixLength + suffix.size() ||
        name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return false;
    }
    return name.find_first_not_of(kTemporaryDigits, prefix.size()) == name.size() - suffix.size();
}

// ERROR_SUCCESS when the open `file` is a regular file, 5 when it is
// anything else, or the code of the step that failed.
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
    BY_HANDLE_FILE_INFORMATION information{};
    if (fs.Information(file, &information) != ERROR_SUCCESS ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return ERROR_ACCESS_DENIED;
    }
    return ERROR_SUCCESS;
}

enum class Found { Nothing, RegularFile, Other };

// What `path` is, found without reading or writing it. A missing directory
// raises 3 and a directory 5, as the open for reading would.
Found Examine(Win32FileSystem& fs, const std::string& path) {
    HANDLE file = INVALID_HANDLE_VALUE;
    const DWORD status =
        fs.Open(path, 0, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, &file);
    if (status == ERROR_FILE_NOT_FOUND) {
        return Found::Nothing;
    }
    Check(status);
    const DWORD regular = RegularFileStatus(fs, file);
    fs.Close(file);
    if (regular == ERROR_ACCESS_DENIED) {
        return Found::Other;
    }
    Check(regular);
    return Found::RegularFile;
}

// A new file holds passwords: owner-only, shared with nobody while it is
// written. Delete access lets a temporary file be marked for deletion.
HANDLE CreateExclusive(Win32FileSystem& fs, const std::string& path, DWORD* status) {
    OwnerOnlySecurity security;
    HANDLE file = INVALID_HANDLE_VALUE;
    *status = fs.Open(path, GENERIC_WRITE | DELETE, 0, security.Attributes(), CREATE_NEW,
                      FILE_ATTRIBUTE_NORMAL, &file);
    return file;
}

// Writes and flushes a temporary file marked for deletion meanwhile, so
// that a process ended part-way (TerminateProcess, End task, a crash)
// leaves nothing behind: the system deletes it as it closes the handles,
// the counterpart of a file without a name. The mark is taken back before
// the close; where it cannot be set at all, the file is written unmarked.
// A failed flush is never retried: what it could not write may already be
// gone from the cache, so a second success proves nothing.
void WriteTemporary(Win32FileSystem& fs, HANDLE file, const std::string& content) {
    const bool marked = fs.SetDeleteOnClose(file, true) == ERROR_SUCCESS;
    WriteAll(fs, file, content);
    Check(fs.Flush(file));
    if (marked) {
        Check(fs.SetDeleteOnClose(file, false));
    }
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
    switch (Examine(fs, path)) {
    case Found::Nothing:
        return false;
    case Found::Other:
        // No record file, and a save must not put a regular file in its
        // place.
        Raise(ERROR_ACCESS_DENIED);
    case Found::RegularFile:
        break;
    }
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

// Removes what saves that were ended without their cleanup left behind:
// temporary files of this target, owned by this user, and untouched for
// long enough that no running copy of the program can still be writing
// them (one that is still open is refused with 32 anyway, for it is shared
// with nobody). Best effort: a leftover must not stop the save.
void RemoveStaleTemporaries(Win32FileSystem& fs, const std::string& target) {
    const std::string directory = DirectoryPartOf(target);
    const std::string base = BaseNameOf(target);
    std::vector<FoundFile> found;
    if (fs.List(directory + "." + base + ".*.tmp", &found) != ERROR_SUCCESS || found.empty()) {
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
        if (!IsTemporaryNameOf(file.name, base) ||
            (file.attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0 ||
            now < file.lastWrite || now - file.lastWrite < kStaleTemporaryAge) {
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

// Copies the regular file `from` to the new file `to`, which gets the
// owner-only DACL of every new file. ERROR_FILE_EXISTS when `to` exists; on
// another failure `to` is removed again and the I/O error raised.
DWORD CopyToNewFile(Win32FileSystem& fs, const std::string& from, const std::string& to) {
    DWORD status = ERROR_SUCCESS;
    HANDLE out = CreateExclusive(fs, to, &status);
    if (status == ERROR_FILE_EXISTS || status == ERROR_ALREADY_EXISTS) {
        return ERROR_FILE_EXISTS;
    }
    Check(status);
    HANDLE in = INVALID_HANDLE_VALUE;
    try {
        Check(fs.Open(from, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, &in));
        // Examined before, yet it may have been swapped for a device since.
        Check(RegularFileStatus(fs, in));
        std::vector<char> block(1 << 16);
        for (;;) {
            DWORD done = 0;
            Check(fs.Read(in, block.data(), static_cast<DWORD>(block.size()), &done));
            if (done == 0) {
                break;
            }
            WriteAll(fs, out, std::string(block.data(), done));
        }
        Check(fs.Flush(out));
    } catch (...) {
        if (in != INVALID_HANDLE_VALUE) {
            fs.Close(in);
        }
        fs.Close(out);
        fs.Delete(to);
        throw;
    }
    fs.Close(in);
    const DWORD closed = fs.Close(out);
    if (closed != ERROR_SUCCESS) {
        fs.Delete(to);
        Raise(closed);
    }
    return ERROR_SUCCESS;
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
    switch (Examine(fs, path)) {
    case Found::Nothing:
        return false;
    case Found::Other:
        Raise(ERROR_ACCESS_DENIED);
    case Found::RegularFile:
        break;
    }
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
    // Swapped for something else since it was examined.
    Check(RegularFileStatus(fs, file));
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
    // Written whole under a temporary name, then moved into place without
    // replacing anything: a second copy starting at the same moment finds
    // either no file or the whole default file, never one still being
    // written and shared with nobody (which its load would meet as 32).
    std::string temporary;
    HANDLE file = CreateTemporary(fs, path, &temporary);
    bool open = true;
    try {
        WriteTemporary(fs, file, content);
        open = false;
        Check(fs.Close(file));
        const DWORD moved = fs.Move(temporary, path, MOVEFILE_WRITE_THROUGH);
        if (moved == ERROR_ALREADY_EXISTS || moved == ERROR_FILE_EXISTS) {
            // Another copy of the program created it first: that one stands.
            fs.Delete(temporary);
            return;
        }
        Check(moved);
    } catch (...) {
        if (open) {
            fs.Close(file);
        }
        fs.Delete(temporary);
        throw;
    }
}

std::string KeepOldFile(const std::string& path, const std::string& suffix) {
    Win32FileSystem& fs = CurrentWin32FileSystem();
    if (Examine(fs, path) != Found::RegularFile) {
        return "";
    }
    for (int attempt = 0; attempt < kKeptCopyAttempts; ++attempt) {
        std::string name = path + suffix;
        if (attempt != 0) {
            name += '.';
            name += std::to_string(attempt);
        }
        // A second name costs nothing and keeps the old file exactly, its
        // DACL included; the move of the save then parts the two.
        DWORD kept = fs.Link(path, name);
        if (kept == ERROR_ALREADY_EXISTS || kept == ERROR_FILE_EXISTS) {
            continue;
        }
        if (kept != ERROR_SUCCESS) {
            // No hard links here (FAT, a network share): a copy.
            kept = CopyToNewFile(fs, path, name);
        }
        if (kept == ERROR_SUCCESS) {
            return name;
        }
    }
    Raise(ERROR_FILE_EXISTS);
}

// Nothing can end a save part-way on Windows and still let code run: the
// ends that wait for the program (log-off, shutdown, taskkill, closing the
// window) arrive as window messages, which the save's own thread takes only
// after the save; the ends that do not (TerminateProcess, End task, a crash)
// run no code at all, as SIGKILL does. A GUI program has no console, so no
// console control event comes either. The deletion mark of WriteTemporary
// covers those ends; the next save removes what a power loss left.
void RemoveSaveTemporary() noexcept {}

void ReplaceTextFile(const std::string& path, const std::string& content) {
    Win32FileSystem& fs = CurrentWin32FileSystem();
    DWORD oldAttributes = 0;
    const bool exists = CheckReplaceable(fs, path, &oldAttributes);
    RemoveStaleTemporaries(fs, path);

    std::string temporary;
    HANDLE file = CreateTemporary(fs, path, &temporary);
    bool open = true;
    try {
        if (exists) {
            KeepOldSecurity(fs, path, temporary);
        }
        WriteTemporary(fs, file, content);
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
