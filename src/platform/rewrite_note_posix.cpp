#include "platform/file_rules_posix.h"
#include "platform/io_error_posix.h"
#include "platform/rewrite_in_place_posix.h"
#include "platform/scope_guards.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

// The state folder is the platform's own place for it: $XDG_STATE_HOME,
// or ~/.local/state, with "quillet" below. These are the user's locations
// as the system names them, not settings of the program.
namespace platform {
namespace {

using Fd = OpenFile<FileSystem, int>;

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return home;
    }
    const passwd* entry = ::getpwuid(::geteuid());
    return entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/' ? entry->pw_dir
                                                                                   : "";
}

// "" where the user has no home to keep it in.
std::string StateBase() {
    const char* state = std::getenv("XDG_STATE_HOME");
    // A relative value is to be ignored, as the base directory rules say.
    if (state != nullptr && state[0] == '/') {
        return state;
    }
    const std::string home = HomeFolder();
    return home.empty() ? "" : home + "/.local/state";
}

// Only a folder of the user's own that nobody else may change holds the
// note: another could otherwise plant one, or remove it.
int CheckOwnFolder(FileSystem& fs, const std::string& folder) {
    struct stat info {};
    const int status = fs.Lstat(folder, &info);
    if (status < 0) {
        return status;
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 022) != 0) {
        return -EACCES;
    }
    return 0;
}

// Makes `folder` and the folders above it that are missing, each 0700.
int MakeFolders(FileSystem& fs, const std::string& folder) {
    const int made = fs.Mkdir(folder, S_IRWXU);
    if (made == 0 || made == -EEXIST) {
        return 0;
    }
    if (made != -ENOENT) {
        return made;
    }
    const std::string parent = DirectoryOf(folder);
    if (parent == folder || parent.empty()) {
        return made;
    }
    const int above = MakeFolders(fs, parent);
    if (above < 0) {
        return above;
    }
    const int again = fs.Mkdir(folder, S_IRWXU);
    return again == -EEXIST ? 0 : again;
}

// The state folder, made where `make`; "" where there is none.
std::string StateFolder(FileSystem& fs, bool make) {
    const std::string base = StateBase();
    if (base.empty()) {
        if (make) {
            // Nowhere to leave the note: the rewrite is refused.
            RaiseIoError(ENOENT);
        }
        return "";
    }
    const std::string folder = base + "/quillet";
    if (make) {
        CheckIoResult(MakeFolders(fs, folder));
        CheckIoResult(CheckOwnFolder(fs, folder));
    }
    return folder;
}

void SyncFolder(FileSystem& fs, const std::string& folder) {
    const int fd = fs.Open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    CheckIoResult(fd);
    Fd dir(fs, fd, -1);
    CheckIoResult(fs.Fsync(dir.Get()));
}

} // namespace

std::string FullNameOf(const std::string& target) {
    if (!target.empty() && target[0] == '/') {
        return target;
    }
    char* here = ::getcwd(nullptr, 0);
    if (here == nullptr) {
        RaiseIoError(errno);
    }
    const std::string full = std::string(here) + "/" + target;
    std::free(here);
    return full;
}

bool ReadRewriteNote(FileSystem& fs, const std::string& target, RewriteNote* note) {
    const std::string folder = StateFolder(fs, false);
    if (folder.empty()) {
        return false;
    }
    const std::string fullName = FullNameOf(target);
    const std::string path = folder + "/" + RewriteNoteName(fullName);
    struct stat info {};
    const int status = fs.Lstat(path, &info);
    // A state folder that cannot even be searched holds no note of this
    // user's saves, which could not have written one there either; the
    // load goes on rather than fail on a place it does not need.
    if (status == -ENOENT || status == -ENOTDIR || status == -EACCES || status == -EPERM) {
        return false;
    }
    // Read with the care of the record file: no link followed, a file of
    // the user's own in a folder of the user's own, and bounded.
    CheckIoResult(status);
    if (CheckOwnFolder(fs, folder) < 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
        static_cast<std::uint64_t>(info.st_size) > kRewriteNoteLimit) {
        throw IoError(kTornFileCode);
    }
    const int opened = fs.Open(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0);
    CheckIoResult(opened);
    Fd fd(fs, opened, -1);
    std::string text(static_cast<size_t>(kRewriteNoteLimit) + 1, '\0');
    size_t size = 0;
    for (;;) {
        const ssize_t n = fs.Read(fd.Get(), text.data() + size, text.size() - size);
        if (n == -EINTR) {
            continue;
        }
        CheckIoResult(n);
        if (n == 0 || (size += static_cast<size_t>(n)) == text.size()) {
            break;
        }
    }
    text.resize(size);
    if (!ParseRewriteNote(text, note)) {
        throw IoError(kTornFileCode);
    }
    // Another file whose name gives the same note name.
    return note->fullName == fullName;
}

void WriteRewriteNote(FileSystem& fs, const RewriteNote& note) {
    const std::string folder = StateFolder(fs, true);
    const std::string path = folder + "/" + RewriteNoteName(note.fullName);
    // Whole or not at all: written beside it, then renamed into place.
    const std::string fresh = path + ".new";
    fs.Unlink(fresh);
    const int opened =
        fs.Open(fresh, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    CheckIoResult(opened);
    UndoUnlessDone removeIt([&] { fs.Unlink(fresh); });
    Fd fd(fs, opened, -1);
    WriteAll(fs, fd.Get(), FormatRewriteNote(note));
    CheckIoResult(fs.Fsync(fd.Get()));
    CheckIoResult(fd.Close());
    CheckIoResult(fs.Rename(fresh, path));
    removeIt.Done();
    // On the disk before the file's first byte changes.
    SyncFolder(fs, folder);
}

void RemoveRewriteNote(FileSystem& fs, const std::string& target) noexcept {
    try {
        const std::string folder = StateFolder(fs, false);
        if (!folder.empty()) {
            fs.Unlink(folder + "/" + RewriteNoteName(FullNameOf(target)));
        }
    } catch (...) {
        // A note left over matches the whole file: the next start removes it.
    }
}

} // namespace platform
