#include "platform/text_file.h"

#include "platform/file_names.h"
#include "platform/file_rules_win32.h"
#include "platform/file_system_win32.h"
#include "platform/io_error_win32.h"
#include "platform/owner_only_win32.h"
#include "platform/rewrite_in_place_win32.h"
#include "platform/scope_guards.h"

#include <algorithm>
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

// Kept from the old file on the new one; the read-only attribute has been
// refused before, and the rest describes the file rather than its place.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN |
                                  FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
constexpr DWORD kLargestTransfer = 1u << 30;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// A move over the target that another program's open handle refuses (an
// indexer, a scanner, another copy of Quillet reading it) is tried again
// every 50 ms, 20 times: a second of pauses at most before the save falls
// back to the rewrite in place.
constexpr int kMoveRetries = 20;
constexpr DWORD kMoveRetryPause = 50;

// Whether a move over the target was refused by a handle open on it: a
// sharing violation, or, on systems (and Wine) that refuse to replace a
// file that is open at all or marked for deletion, access denied.
bool RefusedByAnOpenHandle(DWORD status) {
    return status == ERROR_SHARING_VIOLATION || status == ERROR_ACCESS_DENIED;
}

HANDLE HandleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

using OpenHandle = OpenFile<Win32FileSystem, HANDLE>;

// A new file holds passwords: owner-only, shared with nobody while it is
// written. Delete access lets a temporary file be marked for deletion, and
// WRITE_DAC lets it take the old file's DACL through its handle.
HANDLE CreateExclusive(Win32FileSystem& fs, const std::string& path, DWORD* status) {
    OwnerOnlySecurity security;
    HANDLE file = INVALID_HANDLE_VALUE;
    *status = fs.Open(path, GENERIC_WRITE | DELETE | WRITE_DAC, 0, security.Attributes(),
                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, &file);
    return file;
}

// A temporary file is marked for deletion from right after its creation
// until right before its close and move, so that a process ended part-way
// (TerminateProcess, End task, a crash) leaves nothing behind: the system
// deletes it as it closes the handles, the counterpart of a file without a
// name. Nothing opens it by name meanwhile, which the mark would refuse.
// Where the mark cannot be set at all, the file is written unmarked.
//
// Writes and flushes the marked file, then takes the mark back. A failed
// flush is never retried: what it could not write may already be gone from
// the cache, so a second success proves nothing.
void WriteTemporary(Win32FileSystem& fs, HANDLE file, const std::string& content, bool marked) {
    WriteAll(fs, file, content);
    CheckIoResult(fs.Flush(file));
    if (marked) {
        CheckIoResult(fs.SetDeleteOnClose(file, false));
    }
}

// Creates a fresh temporary file beside `target` and marks it for deletion
// at once (`marked` says whether that took). Where the folder refuses new
// files (access denied) and `refused` is given, returns INVALID_HANDLE_VALUE
// with the code there and `name` empty; any other failure raises the I/O
// error.
HANDLE CreateTemporary(Win32FileSystem& fs, const std::string& target, std::string* name,
                       bool* marked, DWORD* refused = nullptr) {
    HANDLE file = INVALID_HANDLE_VALUE;
    *name = UnderFreshTemporaryName(target, kSeparators, GetCurrentProcessId(),
                                    [&](const std::string& candidate) {
                                        DWORD status = ERROR_SUCCESS;
                                        file = CreateExclusive(fs, candidate, &status);
                                        if (IsExists(status)) {
                                            return false;
                                        }
                                        if (status == ERROR_ACCESS_DENIED && refused != nullptr) {
                                            *refused = status;
                                            return true;
                                        }
                                        CheckIoResult(status);
                                        return true;
                                    });
    if (name->empty()) {
        RaiseIoError(ERROR_FILE_EXISTS);
    }
    if (file == INVALID_HANDLE_VALUE) {
        name->clear();
        return file;
    }
    *marked = fs.SetDeleteOnClose(file, true) == ERROR_SUCCESS;
    return file;
}

// Moves `from` over `to`, trying again for a second while an open handle on
// `to` refuses it. Returns the last move's code.
DWORD MoveReplacing(Win32FileSystem& fs, const std::string& from, const std::string& to) {
    constexpr DWORD kFlags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    DWORD status = fs.Move(from, to, kFlags);
    for (int retry = 0; retry < kMoveRetries && RefusedByAnOpenHandle(status); ++retry) {
        fs.Pause(kMoveRetryPause);
        status = fs.Move(from, to, kFlags);
    }
    return status;
}

// The old file's DACL, to go to the new one as the old mode does on POSIX;
// empty where the new file's own owner-only DACL stands instead: where the
// old one cannot be read (the safer of the two), where it grants the user
// alone too (under Wine a DACL set afresh would give the Unix group the
// user's bits), and under Wine at all. There the DACL is made up from the
// Unix mode and made back into one, and the round trip widens it: 0644
// comes back as 0775 (the user's entry gives the group the user's bits, and
// read access brings execute), while the group's own bits are not in the
// DACL to begin with, so no DACL that Wine shows tells which mode would
// widen nothing. Owner-only (0600) never does.
std::vector<unsigned char> OldSecurityToKeep(Win32FileSystem& fs, const std::string& path) {
    if (UnderWine()) {
        return {};
    }
    std::vector<unsigned char> descriptor;
    if (fs.GetSecurity(path, DACL_SECURITY_INFORMATION, &descriptor) != ERROR_SUCCESS) {
        return {};
    }
    std::vector<unsigned char> user;
    if (ReadTokenUser(&user) &&
        GrantsOnlyUserAndSystem(descriptor.data(),
                                reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid)) {
        return {};
    }
    return descriptor;
}

// Copies the regular file `from` to the new file `to`, which gets the
// owner-only DACL of every new file. ERROR_FILE_EXISTS when `to` exists; on
// another failure `to` is removed again and the I/O error raised.
DWORD CopyToNewFile(Win32FileSystem& fs, const std::string& from, const std::string& to) {
    DWORD status = ERROR_SUCCESS;
    HANDLE created = CreateExclusive(fs, to, &status);
    if (IsExists(status)) {
        return ERROR_FILE_EXISTS;
    }
    CheckIoResult(status);
    UndoUnlessDone removeCopy([&] { fs.Delete(to); });
    OpenHandle out(fs, created, INVALID_HANDLE_VALUE);
    HANDLE opened = INVALID_HANDLE_VALUE;
    CheckIoResult(fs.Open(from, GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, &opened));
    OpenHandle in(fs, opened, INVALID_HANDLE_VALUE);
    // Examined before, yet it may have been swapped for a device since.
    CheckIoResult(RegularFileStatus(fs, in.Get()));
    std::vector<char> block(1 << 16);
    for (;;) {
        DWORD done = 0;
        CheckIoResult(fs.Read(in.Get(), block.data(), static_cast<DWORD>(block.size()), &done));
        if (done == 0) {
            break;
        }
        WriteAll(fs, out.Get(), std::string_view(block.data(), done));
    }
    CheckIoResult(fs.Flush(out.Get()));
    in.Close();
    CheckIoResult(out.Close());
    removeCopy.Done();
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
    if (!ExistsAsRegularFile(fs, path)) {
        return false;
    }
    HANDLE file = INVALID_HANDLE_VALUE;
    // Others may go on reading, writing and replacing it: the program holds
    // no lock, and another copy's save must not fail on this read.
    const DWORD status = fs.Open(path, GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, &file);
    if (status == ERROR_FILE_NOT_FOUND) {
        return false;
    }
    CheckIoResult(status);
    handle_ = reinterpret_cast<std::intptr_t>(file);
    // Swapped for something else since it was examined.
    CheckIoResult(RegularFileStatus(fs, file));
    std::uint64_t size = 0;
    CheckIoResult(fs.Size(file, &size));
    SizeBufferFor(size);
    RewriteNote note;
    if (ReadRewriteNote(fs, path, &note)) {
        if (!IsWholeBy(note)) {
            throw IoError(kTornFileCode);
        }
        RemoveRewriteNote(fs, path);
    }
    return true;
}

size_t TextFileReader::ReadSome(char* into, size_t room) {
    DWORD done = 0;
    CheckIoResult(CurrentWin32FileSystem().Read(
        HandleOf(handle_), into, static_cast<DWORD>(std::min<size_t>(room, kLargestTransfer)),
        &done));
    return done;
}

void TextFileReader::Close() {
    HANDLE file = HandleOf(handle_);
    handle_ = -1;
    CheckIoResult(CurrentWin32FileSystem().Close(file));
}

void CreateTextFile(const std::string& path, const std::string& content) {
    Win32FileSystem& fs = CurrentWin32FileSystem();
    // Written whole under a temporary name, then moved into place without
    // replacing anything: a second copy starting at the same moment finds
    // either no file or the whole default file, never one still being
    // written and shared with nobody (which its load would meet as 32).
    std::string temporary;
    // Declared first, so that the file is closed before it is deleted.
    UndoUnlessDone removeTemporary([&] {
        if (!temporary.empty()) {
            fs.Delete(temporary);
        }
    });
    bool marked = false;
    OpenHandle file(fs, CreateTemporary(fs, path, &temporary, &marked), INVALID_HANDLE_VALUE);
    WriteTemporary(fs, file.Get(), content, marked);
    CheckIoResult(file.Close());
    const DWORD moved = fs.Move(temporary, path, MOVEFILE_WRITE_THROUGH);
    if (IsExists(moved)) {
        // Another copy of the program created it first: that one stands.
        return;
    }
    CheckIoResult(moved);
    removeTemporary.Done();
}

std::string KeepOldFile(const std::string& path, const std::string& suffix) {
    Win32FileSystem& fs = CurrentWin32FileSystem();
    if (Examine(fs, path) != Found::RegularFile) {
        return "";
    }
    const std::string name = UnderFreshKeptName(path, suffix, [&](const std::string& candidate) {
        // A second name costs nothing and keeps the old file exactly, its
        // DACL included; the move of the save then parts the two.
        DWORD kept = fs.Link(path, candidate);
        if (IsExists(kept)) {
            return false;
        }
        if (kept != ERROR_SUCCESS) {
            // No hard links here (FAT, a network share): a copy.
            kept = CopyToNewFile(fs, path, candidate);
        }
        return kept == ERROR_SUCCESS;
    });
    if (name.empty()) {
        RaiseIoError(ERROR_FILE_EXISTS);
    }
    return name;
}

// Nothing can end a save part-way on Windows and still let code run: the
// ends that wait for the program (log-off, shutdown, taskkill, closing the
// window) arrive as window messages, which the save's own thread takes only
// after the save; the ends that do not (TerminateProcess, End task, a crash)
// run no code at all, as SIGKILL does. A GUI program has no console, so no
// console control event comes either. The deletion mark of a temporary file
// covers those ends; the next save removes what a power loss left.
void RemoveSaveTemporary() noexcept {}

void RemoveLeftoverTemporaries(const std::string& path) noexcept {
    try {
        RemoveStaleTemporaries(CurrentWin32FileSystem(), path);
    } catch (...) {
        // Best effort: the next save tries again.
    }
}

void ReplaceTextFile(const std::string& path, const std::string& content) {
    Win32FileSystem& fs = CurrentWin32FileSystem();
    DWORD oldAttributes = 0;
    const bool exists = CheckReplaceable(fs, path, &oldAttributes);
    RemoveStaleTemporaries(fs, path);

    DWORD refused = ERROR_SUCCESS;
    {
        std::string temporary;
        // Declared first, so that the file is closed before it is deleted.
        UndoUnlessDone removeTemporary([&] {
            if (!temporary.empty()) {
                fs.Delete(temporary);
            }
        });
        std::vector<unsigned char> oldSecurity =
            exists ? OldSecurityToKeep(fs, path) : std::vector<unsigned char>();
        bool marked = false;
        HANDLE created =
            CreateTemporary(fs, path, &temporary, &marked, exists ? &refused : nullptr);
        if (created != INVALID_HANDLE_VALUE) {
            OpenHandle file(fs, created, INVALID_HANDLE_VALUE);
            // Through the handle, so under the deletion mark; both best effort.
            if (!oldSecurity.empty()) {
                fs.SetSecurity(file.Get(), DACL_SECURITY_INFORMATION, oldSecurity.data());
            }
            if (exists && (oldAttributes & kKeptAttributes) != 0) {
                fs.SetAttributes(file.Get(), oldAttributes & kKeptAttributes);
            }
            WriteTemporary(fs, file.Get(), content, marked);
            // Nothing between the close and the move: the file is unmarked
            // from there until it has the target's name.
            CheckIoResult(file.Close());
            // Atomic on NTFS: readers see the old file or the new one, never
            // a mixture, and the write-through returns only once the move is
            // on the disk.
            refused = MoveReplacing(fs, temporary, path);
            if (refused == ERROR_SUCCESS) {
                removeTemporary.Done();
                // Whole now: a note of an earlier rewrite no longer applies.
                RemoveRewriteNote(fs, path);
                return;
            }
            if (!exists || !RefusedByAnOpenHandle(refused)) {
                RaiseIoError(refused);
            }
        }
    }
    RewriteInPlace(fs, path, content, refused);
}

} // namespace platform
