#include "platform/text_file.h"

#include "platform/file_names.h"
#include "platform/file_rules_posix.h"
#include "platform/file_system_posix.h"
#include "platform/io_error.h"
#include "platform/io_error_posix.h"
#include "platform/pending_temporary_posix.h"
#include "platform/rewrite_in_place_posix.h"
#include "platform/scope_guards.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

using Fd = OpenFile<FileSystem, int>;

unsigned long ThisProcess() {
    return static_cast<unsigned long>(::getpid());
}

// Whether a failure to make a file in a folder, or to rename one there, is
// the folder's refusal of new names (no write permission on it, an ACL, a
// sticky folder's rule on another's file): the file itself may still be
// writable. A read-only file system (EROFS) is no such refusal, for the
// file cannot be written either, nor is a full disk.
bool RefusedByTheFolder(int status) {
    return status == -EACCES || status == -EPERM;
}

// Creates a named temporary file beside `target`. Returns its descriptor,
// or -errno where the folder refuses it (RefusedByTheFolder), with `name`
// left empty; any other failure raises the I/O error.
int CreateTemporary(FileSystem& fs, const std::string& target, std::string* name) {
    int fd = -1;
    *name = UnderFreshTemporaryName(
        target, kSeparators, ThisProcess(), [&](const std::string& candidate) {
            const EndingSignalsHeld held;
            fd = fs.Open(candidate, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                         S_IRUSR | S_IWUSR);
            if (fd == -EEXIST) {
                return false;
            }
            if (RefusedByTheFolder(fd)) {
                return true;
            }
            CheckIoResult(fd);
            SetPendingTemporary(candidate);
            return true;
        });
    if (name->empty()) {
        RaiseIoError(EEXIST);
    }
    if (fd < 0) {
        name->clear();
    }
    return fd;
}

// Opens a file without a name in the directory of `target`, which a kill
// cannot leave behind. Returns -1 where that fails: file systems without
// O_TMPFILE answer with several errnos, and the named file that is tried
// next gives the error that the user should see.
int OpenNameless(FileSystem& fs, const std::string& target) {
    const int fd =
        fs.Open(DirectoryOf(target), O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
    return fd < 0 ? -1 : fd;
}

// Gives the written nameless file a fresh temporary name, from which it is
// renamed over the target: linkat cannot replace the target itself. Returns
// false when no link can be made, and the save must use a named file.
bool NameTemporary(FileSystem& fs, int fd, const std::string& target, std::string* name) {
    bool linked = false;
    const std::string tried = UnderFreshTemporaryName(
        target, kSeparators, ThisProcess(), [&](const std::string& candidate) {
            const EndingSignalsHeld held;
            const int status = fs.LinkOpenFile(fd, candidate);
            linked = status == 0;
            if (linked) {
                SetPendingTemporary(candidate);
            }
            return status != -EEXIST;
        });
    if (tried.empty()) {
        RaiseIoError(EEXIST);
    }
    if (linked) {
        *name = tried;
    }
    return linked;
}

// The steps a temporary file takes before it gets its final name.
void FillTemporary(FileSystem& fs, int fd, const struct stat* old, const std::string& content) {
    if (old != nullptr) {
        // Owner first: changing it may clear set-id bits that the mode then
        // restores. Both are best effort; a file system that refuses them
        // leaves the temporary file's own mode 0600, the safer of the two.
        fs.Fchown(fd, old->st_uid, old->st_gid);
        fs.Fchmod(fd, old->st_mode & 07777);
    }
    WriteAll(fs, fd, content);
    // A failed fsync is never retried: the kernel may already have dropped
    // the dirty pages, so a second success would prove nothing.
    CheckIoResult(fs.Fsync(fd));
}

// Writes `content` into a file without a name, then names it: a fresh
// temporary name (`name`) for a save, or `target` itself for a new file,
// which never replaces one that another program made meanwhile (then true
// with `name` left empty). Returns false where no nameless file can be
// made or linked, before anything has a name.
bool WriteNameless(FileSystem& fs, const std::string& target, const struct stat* old,
                   const std::string& content, std::string* name, bool underTemporaryName) {
    const int opened = OpenNameless(fs, target);
    if (opened < 0) {
        return false;
    }
    Fd fd(fs, opened, -1);
    FillTemporary(fs, fd.Get(), old, content);
    bool linked = false;
    if (underTemporaryName) {
        linked = NameTemporary(fs, fd.Get(), target, name);
    } else {
        const int status = fs.LinkOpenFile(fd.Get(), target);
        if (status == -EEXIST) {
            // Another copy of the program created it first: that one stands.
            return true;
        }
        linked = status == 0;
        if (linked) {
            *name = target;
        }
    }
    const int closed = fd.Close();
    if (linked && closed < 0) {
        fs.Unlink(*name);
        ClearPendingTemporary();
        RaiseIoError(-closed);
    }
    return linked;
}

// The new content is already in place when this runs; a directory that
// cannot be synced only weakens durability against a power loss.
void SyncDirectoryBestEffort(FileSystem& fs, const std::string& directory) {
    const int fd = fs.Open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd >= 0) {
        fs.Fsync(fd);
        fs.Close(fd);
    }
}

} // namespace

void TextFileReader::Release() noexcept {
    if (handle_ >= 0) {
        CurrentFileSystem().Close(static_cast<int>(handle_));
        handle_ = -1;
    }
}

bool TextFileReader::OpenExisting(const std::string& path) {
    FileSystem& fs = CurrentFileSystem();
    const std::string target = ResolveLinks(fs, path);
    // A FIFO would block the open, and a device may act on being opened:
    // neither is opened at all. The check after the open covers a swap in
    // between; O_NONBLOCK keeps that open from blocking.
    struct stat info {};
    const int status = fs.Stat(target, &info);
    if (status == -ENOENT) {
        return false;
    }
    CheckIoResult(status);
    if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
        RaiseIoError(EACCES);
    }
    const int fd = fs.Open(target, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0);
    if (fd == -ENOENT) {
        return false;
    }
    CheckIoResult(fd);
    handle_ = fd;
    CheckIoResult(fs.Fstat(fd, &info));
    if (S_ISDIR(info.st_mode)) {
        // As the read would find it.
        RaiseIoError(EISDIR);
    }
    if (!S_ISREG(info.st_mode)) {
        RaiseIoError(EACCES);
    }
    CheckFileMayBeUsed(fs, target, info);
    SizeBufferFor(static_cast<std::uint64_t>(std::max<off_t>(info.st_size, 0)));
    RewriteNote note;
    if (ReadRewriteNote(fs, target, &note)) {
        if (!IsWholeBy(note)) {
            throw IoError(kTornFileCode);
        }
        RemoveRewriteNote(fs, target);
    }
    return true;
}

size_t TextFileReader::ReadSome(char* into, size_t room) {
    for (;;) {
        const ssize_t n = CurrentFileSystem().Read(static_cast<int>(handle_), into, room);
        if (n == -EINTR) {
            continue;
        }
        CheckIoResult(n);
        return static_cast<size_t>(n);
    }
}

void TextFileReader::Close() {
    const int fd = static_cast<int>(handle_);
    handle_ = -1;
    CheckIoResult(CurrentFileSystem().Close(fd));
}

void CreateTextFile(const std::string& path, const std::string& content) {
    FileSystem& fs = CurrentFileSystem();
    const std::string target = ResolveLinks(fs, path);
    // Without a name until it is whole, so that a second copy starting at
    // the same moment finds either no file or the whole default file.
    std::string name;
    if (WriteNameless(fs, target, nullptr, content, &name, false)) {
        return;
    }
    const int opened =
        fs.Open(target, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (opened == -EEXIST) {
        return;
    }
    CheckIoResult(opened);
    UndoUnlessDone removeIt([&] { fs.Unlink(target); });
    Fd fd(fs, opened, -1);
    WriteAll(fs, fd.Get(), content);
    CheckIoResult(fd.Close());
    removeIt.Done();
}

namespace {

// Copies `from` to the new file `to`, block by block; -EEXIST when `to`
// exists. On another failure `to` is removed again and the I/O error raised.
int CopyToNewFile(FileSystem& fs, const std::string& from, const std::string& to) {
    int created = -1;
    {
        // Until it is whole the copy is a save's temporary file: the signal
        // ends remove it.
        const EndingSignalsHeld held;
        created =
            fs.Open(to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (created == -EEXIST) {
            return created;
        }
        CheckIoResult(created);
        SetPendingTemporary(to);
    }
    UndoUnlessDone removeCopy([&] {
        fs.Unlink(to);
        ClearPendingTemporary();
    });
    Fd out(fs, created, -1);
    const int opened = fs.Open(from, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0);
    CheckIoResult(opened);
    Fd in(fs, opened, -1);
    std::vector<char> block(1 << 16);
    for (;;) {
        const ssize_t n = fs.Read(in.Get(), block.data(), block.size());
        if (n == -EINTR) {
            continue;
        }
        CheckIoResult(n);
        if (n == 0) {
            break;
        }
        WriteAll(fs, out.Get(), std::string_view(block.data(), static_cast<size_t>(n)));
    }
    CheckIoResult(fs.Fsync(out.Get()));
    in.Close();
    CheckIoResult(out.Close());
    removeCopy.Done();
    ClearPendingTemporary();
    return 0;
}

} // namespace

std::string KeepOldFile(const std::string& path, const std::string& suffix) {
    FileSystem& fs = CurrentFileSystem();
    const std::string target = ResolveLinks(fs, path);
    struct stat info {};
    const int status = fs.Stat(target, &info);
    if (status == -ENOENT) {
        return "";
    }
    CheckIoResult(status);
    if (!S_ISREG(info.st_mode)) {
        return "";
    }
    // Not even a copy of a file planted by another user.
    CheckFileMayBeUsed(fs, target, info);
    const std::string name = UnderFreshKeptName(target, suffix, [&](const std::string& candidate) {
        // A second name costs nothing and keeps the old file exactly, mode
        // and owner included; the rename of the save then parts the two.
        int kept = fs.Link(target, candidate);
        if (kept < 0 && kept != -EEXIST) {
            // No hard links here (or not for this file's owner): a copy.
            kept = CopyToNewFile(fs, target, candidate);
        }
        return kept == 0;
    });
    if (name.empty()) {
        RaiseIoError(EEXIST);
    }
    SyncDirectoryBestEffort(fs, DirectoryOf(target));
    return name;
}

void RemoveLeftoverTemporaries(const std::string& path) noexcept {
    try {
        FileSystem& fs = CurrentFileSystem();
        RemoveStaleTemporaries(fs, ResolveLinks(fs, path));
    } catch (...) {
        // Best effort: the next save tries again.
    }
}

void ReplaceTextFile(const std::string& path, const std::string& content) {
    FileSystem& fs = CurrentFileSystem();
    const std::string target = ResolveLinks(fs, path);
    struct stat old {};
    const bool exists = CheckReplaceable(fs, target, &old);
    RemoveStaleTemporaries(fs, target);

    std::string temporary;
    UndoUnlessDone removeTemporary([&] {
        if (!temporary.empty()) {
            fs.Unlink(temporary);
        }
        ClearPendingTemporary();
    });
    if (!WriteNameless(fs, target, exists ? &old : nullptr, content, &temporary, true)) {
        const int created = CreateTemporary(fs, target, &temporary);
        if (created < 0) {
            // Without a file to rewrite, a new one is refused as it was.
            if (!exists) {
                RaiseIoError(-created);
            }
            RewriteInPlace(fs, target, content, -created);
            return;
        }
        Fd fd(fs, created, -1);
        FillTemporary(fs, fd.Get(), exists ? &old : nullptr, content);
        CheckIoResult(fd.Close());
    }
    const int renamed = fs.Rename(temporary, target);
    if (exists && RefusedByTheFolder(renamed)) {
        fs.Unlink(temporary);
        temporary.clear();
        ClearPendingTemporary();
        RewriteInPlace(fs, target, content, -renamed);
        removeTemporary.Done();
        return;
    }
    CheckIoResult(renamed);
    removeTemporary.Done();
    ClearPendingTemporary();
    SyncDirectoryBestEffort(fs, DirectoryOf(target));
    // The file is whole now: a note of an earlier rewrite no longer applies.
    RemoveRewriteNote(fs, target);
}

} // namespace platform
