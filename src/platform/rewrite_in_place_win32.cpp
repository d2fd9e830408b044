#include "platform/rewrite_in_place_win32.h"

#include "platform/file_rules_win32.h"
#include "platform/io_error_win32.h"
#include "platform/scope_guards.h"
#include "platform/text_file.h"

#include <algorithm>
#include <cstring>
// After windows.h: RtlGenRandom, which XP's advapi32 has.
#include <ntsecapi.h>

namespace platform {
namespace {

using OpenHandle = OpenFile<Win32FileSystem, HANDLE>;

constexpr DWORD kLargestTransfer = 1u << 30;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// WriteAll's steps without raising: the put-back runs after a failure.
DWORD WriteAllFrom(Win32FileSystem& fs, HANDLE file, std::string_view content,
                   std::uint64_t offset) {
    DWORD status = fs.Seek(file, offset);
    for (size_t written = 0; status == ERROR_SUCCESS && written < content.size();) {
        const auto count =
            static_cast<DWORD>(std::min<size_t>(content.size() - written, kLargestTransfer));
        DWORD done = 0;
        status = fs.Write(file, content.data() + written, count, &done);
        if (status == ERROR_SUCCESS && done == 0) {
            status = ERROR_DISK_FULL;
        }
        written += done;
    }
    return status;
}

// The whole old file, to be put back should the rewrite fail part-way.
std::string ReadOld(Win32FileSystem& fs, HANDLE file) {
    std::uint64_t size = 0;
    CheckIoResult(fs.Size(file, &size));
    if (size > kTextFileSizeLimit) {
        RaiseIoError(kFileTooLargeCode);
    }
    std::string old(static_cast<size_t>(size), '\0');
    size_t done = 0;
    while (done < old.size()) {
        DWORD got = 0;
        CheckIoResult(
            fs.Read(file, old.data() + done, static_cast<DWORD>(old.size() - done), &got));
        if (got == 0) {
            break;
        }
        done += got;
    }
    old.resize(done);
    return old;
}

std::string Salt() {
    char salt[16] = {};
    if (!RtlGenRandom(salt, sizeof salt)) {
        // A salt need not be secret, only unlike the last.
        const DWORD now = GetTickCount() ^ (GetCurrentProcessId() << 16);
        std::memcpy(salt, &now, sizeof now);
    }
    return std::string(salt, sizeof salt);
}

// Puts the old content back after a failed step; whether it took. Where it
// did not, the note stays, and the next start reports the file.
bool PutBack(Win32FileSystem& fs, HANDLE file, std::string_view old) {
    return WriteAllFrom(fs, file, old, 0) == ERROR_SUCCESS &&
           fs.Truncate(file, old.size()) == ERROR_SUCCESS && fs.Flush(file) == ERROR_SUCCESS;
}

} // namespace

void WriteAll(Win32FileSystem& fs, HANDLE file, std::string_view content) {
    size_t written = 0;
    while (written < content.size()) {
        const auto count =
            static_cast<DWORD>(std::min<size_t>(content.size() - written, kLargestTransfer));
        DWORD done = 0;
        CheckIoResult(fs.Write(file, content.data() + written, count, &done));
        if (done == 0) {
            RaiseIoError(ERROR_DISK_FULL);
        }
        written += done;
    }
}

// The rewrite writes from the start, cuts to the new length and flushes, as
// a save that opens the file for writing does, with the guards that such a
// save lacks: the file is first made its new length (SetEndOfFile allocates
// it), so a full disk refuses the save with the old file whole; a failed
// step puts the old content back; and a note in the user's state folder,
// flushed before the first write and removed after the last flush, lets the
// next start refuse a file that an end part-way (End task, a crash, a power
// loss) left torn. No signal can end the save part-way and still run code
// (RemoveSaveTemporary in text_file_win32.cpp says why), so none is held.
// The cut comes after the write, for a cut first that an end followed would
// leave less than the old file. The file keeps its own DACL and attributes.
// A sharing violation is reported as such, and a file with a second name is
// not written, for that name may be the kept copy of a file that a load
// could not read whole.
void RewriteInPlace(Win32FileSystem& fs, const std::string& path, const std::string& content,
                    DWORD refused) {
    HANDLE opened = INVALID_HANDLE_VALUE;
    const DWORD status = fs.Open(path, GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, &opened);
    if (status != ERROR_SUCCESS) {
        if (refused == ERROR_SHARING_VIOLATION || status == ERROR_FILE_NOT_FOUND) {
            RaiseIoError(refused);
        }
        RaiseIoError(status);
    }
    OpenHandle file(fs, opened, INVALID_HANDLE_VALUE);
    CheckIoResult(RegularFileStatus(fs, file.Get()));
    FileInformation information{};
    CheckIoResult(fs.Information(file.Get(), &information));
    if (information.links > 1) {
        RaiseIoError(refused);
    }
    const std::string old = ReadOld(fs, file.Get());
    WriteRewriteNote(fs, MakeRewriteNote(FullNameOf(path), Salt(), old, content));
    UndoUnlessDone removeNote([&] { RemoveRewriteNote(fs, path); });
    if (content.size() > old.size()) {
        const DWORD grown = fs.Truncate(file.Get(), content.size());
        if (grown != ERROR_SUCCESS) {
            // Nothing old was overwritten: only the length to take back.
            if (fs.Truncate(file.Get(), old.size()) != ERROR_SUCCESS) {
                removeNote.Done();
            }
            RaiseIoError(grown);
        }
    }
    DWORD step = WriteAllFrom(fs, file.Get(), content, 0);
    if (step == ERROR_SUCCESS && content.size() < old.size()) {
        step = fs.Truncate(file.Get(), content.size());
    }
    if (step != ERROR_SUCCESS) {
        if (!PutBack(fs, file.Get(), old)) {
            removeNote.Done();
        }
        RaiseIoError(step);
    }
    // As for the temporary file: a failed flush fails the save, and is not
    // followed by a write that could hide it. The note stays: the next
    // start takes the file only if it is whole.
    step = fs.Flush(file.Get());
    removeNote.Done();
    if (step != ERROR_SUCCESS) {
        RaiseIoError(step);
    }
    RemoveRewriteNote(fs, path);
    CheckIoResult(file.Close());
}

} // namespace platform
