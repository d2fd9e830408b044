#include "platform/io_error_win32.h"
#include "platform/owner_only_win32.h"
#include "platform/rewrite_in_place_win32.h"
#include "platform/scope_guards.h"

// The note goes to "Quillet" in the user's local application data folder,
// which the system names (Win32FileSystem::LocalAppData); it is no setting
// of the program.
namespace platform {
namespace {

using OpenHandle = OpenFile<Win32FileSystem, HANDLE>;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool IsMissing(DWORD status) {
    return status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND;
}

// A real folder, no junction that another could have pointed elsewhere.
DWORD CheckFolder(Win32FileSystem& fs, const std::string& folder) {
    DWORD attributes = 0;
    const DWORD status = fs.Attributes(folder, &attributes);
    if (status != ERROR_SUCCESS) {
        return status;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return ERROR_ACCESS_DENIED;
    }
    return ERROR_SUCCESS;
}

// The state folder, made (for the user alone) where `make`.
std::string StateFolder(Win32FileSystem& fs, bool make) {
    std::string base;
    const DWORD found = fs.LocalAppData(&base);
    if (found != ERROR_SUCCESS) {
        if (make) {
            // Nowhere to leave the note: the rewrite is refused.
            RaiseIoError(found);
        }
        return "";
    }
    const std::string folder = base + "\\Quillet";
    if (make) {
        // Under Wine an owner-only DACL on a folder becomes a mode without
        // the search bit, and nothing can be made inside; the folder then
        // takes the user's default mode, and the note itself is the user's
        // alone all the same.
        OwnerOnlySecurity security;
        const DWORD made = fs.CreateFolder(folder, UnderWine() ? nullptr : security.Attributes());
        if (made != ERROR_SUCCESS && made != ERROR_ALREADY_EXISTS) {
            RaiseIoError(made);
        }
        CheckIoResult(CheckFolder(fs, folder));
    }
    return folder;
}

} // namespace

std::string FullNameOf(const std::string& path) {
    char full[MAX_PATH] = {};
    const DWORD length = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    if (length == 0 || length >= MAX_PATH) {
        RaiseIoError(length == 0 ? GetLastError() : ERROR_FILENAME_EXCED_RANGE);
    }
    return full;
}

bool ReadRewriteNote(Win32FileSystem& fs, const std::string& path, RewriteNote* note) {
    const std::string folder = StateFolder(fs, false);
    if (folder.empty()) {
        return false;
    }
    const std::string fullName = FullNameOf(path);
    const std::string name = folder + "\\" + RewriteNoteName(fullName);
    DWORD attributes = 0;
    const DWORD status = fs.Attributes(name, &attributes);
    // A folder that cannot even be looked into holds no note of this
    // user's saves, which could not have written one there either.
    if (IsMissing(status) || status == ERROR_ACCESS_DENIED) {
        return false;
    }
    CheckIoResult(status);
    // Read with the care of the record file: no link followed, bounded.
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        RaiseIoError(ERROR_ACCESS_DENIED);
    }
    CheckIoResult(CheckFolder(fs, folder));
    HANDLE opened = INVALID_HANDLE_VALUE;
    CheckIoResult(fs.Open(name, GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, &opened));
    OpenHandle file(fs, opened, INVALID_HANDLE_VALUE);
    std::uint64_t size = 0;
    CheckIoResult(fs.Size(file.Get(), &size));
    if (size > kRewriteNoteLimit) {
        throw IoError(kTornFileCode);
    }
    std::string text(static_cast<size_t>(size), '\0');
    size_t done = 0;
    while (done < text.size()) {
        DWORD got = 0;
        CheckIoResult(
            fs.Read(file.Get(), text.data() + done, static_cast<DWORD>(text.size() - done), &got));
        if (got == 0) {
            break;
        }
        done += got;
    }
    text.resize(done);
    if (!ParseRewriteNote(text, note)) {
        throw IoError(kTornFileCode);
    }
    // Another file whose name gives the same note name; names differ only
    // in case on Windows, and the note keeps the save's own spelling.
    return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, note->fullName.c_str(), -1,
                          fullName.c_str(), -1) == CSTR_EQUAL;
}

void WriteRewriteNote(Win32FileSystem& fs, const RewriteNote& note) {
    const std::string folder = StateFolder(fs, true);
    const std::string name = folder + "\\" + RewriteNoteName(note.fullName);
    // Whole or not at all: written beside it, then moved into place.
    const std::string fresh = name + ".new";
    fs.Delete(fresh);
    OwnerOnlySecurity security;
    HANDLE created = INVALID_HANDLE_VALUE;
    CheckIoResult(fs.Open(fresh, GENERIC_WRITE, 0, security.Attributes(), CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, &created));
    UndoUnlessDone removeIt([&] { fs.Delete(fresh); });
    {
        OpenHandle file(fs, created, INVALID_HANDLE_VALUE);
        WriteAll(fs, file.Get(), FormatRewriteNote(note));
        CheckIoResult(fs.Flush(file.Get()));
        CheckIoResult(file.Close());
    }
    // On the disk before the file's first byte changes.
    CheckIoResult(fs.Move(fresh, name, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    removeIt.Done();
}

void RemoveRewriteNote(Win32FileSystem& fs, const std::string& path) noexcept {
    try {
        const std::string folder = StateFolder(fs, false);
        if (!folder.empty()) {
            fs.Delete(folder + "\\" + RewriteNoteName(FullNameOf(path)));
        }
    } catch (...) {
        // A note left over matches the whole file: the next start removes it.
    }
}

} // namespace platform
