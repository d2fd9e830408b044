#include "platform/text_file.h"

#include "platform/file_system.h"
#include "platform/io_error.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <random>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

constexpr int kMaxLinkDepth = 40;
constexpr int kTemporaryNameAttempts = 100;
constexpr int kKeptCopyAttempts = 1000;
constexpr size_t kTemporarySuffixLength = 8;
constexpr const char kTemporaryDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
// A temporary file of ours is written from its creation to its rename, a
// moment for a file of at most kTextFileSizeLimit; even on a slow medium
// (100 kB/s) that is under three minutes. One untouched for a quarter of an
// hour belongs to a save that was killed.
constexpr std::time_t kStaleTemporaryAge = 15 * 60;

// The named temporary file of the save in progress, for the signal ends.
char pendingTemporary[PATH_MAX];
std::atomic<bool> hasPendingTemporary{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void SetPendingTemporary(const std::string& name) {
    hasPendingTemporary.store(false);
    if (name.size() < sizeof pendingTemporary) {
        std::memcpy(pendingTemporary, name.c_str(), name.size() + 1);
        hasPendingTemporary.store(true);
    }
}

void ClearPendingTemporary() {
    hasPendingTemporary.store(false);
}

void ThrowIfFailed(long result) {
    if (result < 0) {
        RaiseIoError(static_cast<int>(-result));
    }
}

void WriteAll(FileSystem& fs, int fd, const std::string& content) {
    size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = fs.Write(fd, content.data() + written, content.size() - written);
        if (n == -EINTR) {
            continue;
        }
        ThrowIfFailed(n);
        if (n == 0) {
            RaiseIoError(ENOSPC);
        }
        written += static_cast<size_t>(n);
    }
}

std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The kernel's protected_symlinks rule, kept whether the kernel has it on or
// not: in a sticky world-writable directory such as /tmp, a link is followed
// only when it belongs to us or to the directory's owner, so another user
// cannot point our file at one of theirs or at one of ours.
void CheckLinkMayBeFollowed(FileSystem& fs, const std::string& link, const struct stat& info) {
    struct stat directory {};
    ThrowIfFailed(fs.Stat(DirectoryOf(link), &directory));
    const bool stickyAndWorldWritable =
        (directory.st_mode & S_ISVTX) != 0 && (directory.st_mode & S_IWOTH) != 0;
    if (stickyAndWorldWritable && info.st_uid != ::geteuid() && info.st_uid != directory.st_uid) {
        RaiseIoError(EACCES);
    }
}

// Follows a chain of symlinks to the file that a load reads and a save
// replaces; a dangling link gives the name it points at.
std::string ResolveLinks(FileSystem& fs, std::string path) {
    for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
        struct stat info {};
        const int status = fs.Lstat(path, &info);
        if (status == -ENOENT) {
            return path;
        }
        ThrowIfFailed(status);
        if (!S_ISLNK(info.st_mode)) {
            return path;
        }
        CheckLinkMayBeFollowed(fs, path, info);
        std::string target;
        ThrowIfFailed(fs.ReadLink(path, &target));
        if (!target.empty() && target.front() != '/') {
            const size_t slash = path.rfind('/');
            if (slash != std::string::npos) {
                target = path.substr(0, slash + 1) + target;
            }
        }
        path = target;
    }
    RaiseIoError(ELOOP);
}

// Refuses a target that the save must not replace; reports whether it exists.
bool CheckReplaceable(FileSystem& fs, const std::string& path, struct stat* info) {
    const int status = fs.Stat(path, info);
    if (status == -ENOENT) {
        return false;
    }
    ThrowIfFailed(status);
    if (S_ISDIR(info->st_mode)) {
        RaiseIoError(EISDIR);
    }
    // A FIFO, socket or device is no record file, and a save must not put
    // a regular file in its place.
    if (!S_ISREG(info->st_mode)) {
        RaiseIoError(EACCES);
    }
    // No write bit at all stands for the read-only attribute, which holds
    // for root too, whom access() would let through.
    if ((info->st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        RaiseIoError(EACCES);
    }
    ThrowIfFailed(fs.Access(path, W_OK));
    return true;
}

// `name` in the directory of `target`, written as `target` writes its own.
std::string Beside(const std::string& target, const std::string& name) {
    return target.find('/') == std::string::npos ? name : DirectoryOf(target) + "/" + name;
}

std::string TemporaryName(const std::string& target) {
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof kTemporaryDigits - 2);
    std::string suffix(kTemporarySuffixLength, '0');
    for (char& c : suffix) {
        c = kTemporaryDigits[pick(generator)];
    }
    // Appended one by one: GCC 12 warns falsely (-Wrestrict) on the chain of
    // operator+ that says the same.
    const std::string base = BaseNameOf(target);
    std::string name;
    name.reserve(base.size() + suffix.size() + 6);
    name.append(".").append(base).append(".").append(suffix).append(".tmp");
    return Beside(target, name);
}

bool IsTemporaryNameOf(const std::string& name, const std::string& base) {
    const std::string prefix = "." + base + ".";
    const std::string suffix = ".tmp";
    if (name.size() != prefix.size() + kTemporarySuffixLength + suffix.size() ||
        name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return false;
    }
    const std::string_view middle(name.data() + prefix.size(), kTemporarySuffixLength);
    return middle.find_first_not_of(kTemporaryDigits) == std::string_view::npos;
}

// Removes what saves that were killed left behind: temporary files of this
// target, ours, and untouched for long enough that no running copy of the
// program can still be writing them. Best effort: a leftover that cannot
// be removed must not stop the save.
void RemoveStaleTemporaries(FileSystem& fs, const std::string& target) {
    std::vector<std::string> names;
    if (fs.ListDirectory(DirectoryOf(target), &names) < 0) {
        return;
    }
    const std::string base = BaseNameOf(target);
    const std::time_t now = std::time(nullptr);
    for (const std::string& name : names) {
        if (!IsTemporaryNameOf(name, base)) {
            continue;
        }
        const std::string path = Beside(target, name);
        struct stat info {};
        if (fs.Lstat(path, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
            now - info.st_mtime >= kStaleTemporaryAge) {
            fs.Unlink(path);
        }
    }
}

int CreateTemporary(FileSystem& fs, const std::string& target, std::string* name) {
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        const std::string candidate = TemporaryName(target);
        const int fd = fs.Open(candidate, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                               S_IRUSR | S_IWUSR);
        if (fd != -EEXIST) {
            ThrowIfFailed(fd);
            *name = candidate;
            SetPendingTemporary(candidate);
            return fd;
        }
    }
    RaiseIoError(EEXIST);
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
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        const std::string candidate = TemporaryName(target);
        const int linked = fs.LinkOpenFile(fd, candidate);
        if (linked == 0) {
            *name = candidate;
            SetPendingTemporary(candidate);
            return true;
        }
        if (linked != -EEXIST) {
            return false;
        }
    }
    RaiseIoError(EEXIST);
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
    ThrowIfFailed(fs.Fsync(fd));
}

// Writes `content` into a file without a name, then names it: a fresh
// temporary name (`name`) for a save, or `target` itself for a new file,
// which never replaces one that another program made meanwhile (then true
// with `name` left empty). Returns false where no nameless file can be
// made or linked, before anything has a name.
bool WriteNameless(FileSystem& fs, const std::string& target, const struct stat* old,
                   const std::string& content, std::string* name, bool underTemporaryName) {
    const int fd = OpenNameless(fs, target);
    if (fd < 0) {
        return false;
    }
    bool linked = false;
    try {
        FillTemporary(fs, fd, old, content);
        if (underTemporaryName) {
            linked = NameTemporary(fs, fd, target, name);
        } else {
            const int status = fs.LinkOpenFile(fd, target);
            if (status == -EEXIST) {
                // Another copy of the program created it first: that one
                // stands.
                fs.Close(fd);
                return true;
            }
            linked = status == 0;
            if (linked) {
                *name = target;
            }
        }
    } catch (...) {
        fs.Close(fd);
        throw;
    }
    const int closed = fs.Close(fd);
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
    ThrowIfFailed(status);
    if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
        RaiseIoError(EACCES);
    }
    const int fd = fs.Open(target, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0);
    if (fd == -ENOENT) {
        return false;
    }
    ThrowIfFailed(fd);
    handle_ = fd;
    ThrowIfFailed(fs.Fstat(fd, &info));
    if (S_ISDIR(info.st_mode)) {
        // As the read would find it.
        RaiseIoError(EISDIR);
    }
    if (!S_ISREG(info.st_mode)) {
        RaiseIoError(EACCES);
    }
    SizeBufferFor(static_cast<std::uint64_t>(std::max<off_t>(info.st_size, 0)));
    return true;
}

size_t TextFileReader::ReadSome(char* into, size_t room) {
    for (;;) {
        const ssize_t n = CurrentFileSystem().Read(static_cast<int>(handle_), into, room);
        if (n == -EINTR) {
            continue;
        }
        ThrowIfFailed(n);
        return static_cast<size_t>(n);
    }
}

void TextFileReader::Close() {
    const int fd = static_cast<int>(handle_);
    handle_ = -1;
    ThrowIfFailed(CurrentFileSystem().Close(fd));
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
    const int fd =
        fs.Open(target, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd == -EEXIST) {
        return;
    }
    ThrowIfFailed(fd);
    try {
        WriteAll(fs, fd, content);
    } catch (...) {
        fs.Close(fd);
        fs.Unlink(target);
        throw;
    }
    const int closed = fs.Close(fd);
    if (closed < 0) {
        fs.Unlink(target);
        RaiseIoError(-closed);
    }
}

namespace {

// Copies `from` to the new file `to`, block by block; -EEXIST when `to`
// exists. On another failure `to` is removed again and the I/O error raised.
int CopyToNewFile(FileSystem& fs, const std::string& from, const std::string& to) {
    const int out =
        fs.Open(to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (out == -EEXIST) {
        return out;
    }
    ThrowIfFailed(out);
    const int in = fs.Open(from, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0);
    try {
        ThrowIfFailed(in);
        std::vector<char> block(1 << 16);
        for (;;) {
            const ssize_t n = fs.Read(in, block.data(), block.size());
            if (n == -EINTR) {
                continue;
            }
            ThrowIfFailed(n);
            if (n == 0) {
                break;
            }
            WriteAll(fs, out, std::string(block.data(), static_cast<size_t>(n)));
        }
        ThrowIfFailed(fs.Fsync(out));
    } catch (...) {
        if (in >= 0) {
            fs.Close(in);
        }
        fs.Close(out);
        fs.Unlink(to);
        throw;
    }
    fs.Close(in);
    const int closed = fs.Close(out);
    if (closed < 0) {
        fs.Unlink(to);
        RaiseIoError(-closed);
    }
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
    ThrowIfFailed(status);
    if (!S_ISREG(info.st_mode)) {
        return "";
    }
    for (int attempt = 0; attempt < kKeptCopyAttempts; ++attempt) {
        // Appended, not added up with operator+, as in TemporaryName.
        std::string name = target;
        name.append(suffix);
        if (attempt != 0) {
            name.append(".").append(std::to_string(attempt));
        }
        // A second name costs nothing and keeps the old file exactly, mode
        // and owner included; the rename of the save then parts the two.
        int kept = fs.Link(target, name);
        if (kept < 0 && kept != -EEXIST) {
            // No hard links here (or not for this file's owner): a copy.
            kept = CopyToNewFile(fs, target, name);
        }
        if (kept == 0) {
            SyncDirectoryBestEffort(fs, DirectoryOf(target));
            return name;
        }
    }
    RaiseIoError(EEXIST);
}

void RemoveSaveTemporary() noexcept {
    if (hasPendingTemporary.load()) {
        ::unlink(pendingTemporary);
    }
}

void ReplaceTextFile(const std::string& path, const std::string& content) {
    FileSystem& fs = CurrentFileSystem();
    const std::string target = ResolveLinks(fs, path);
    struct stat old {};
    const bool exists = CheckReplaceable(fs, target, &old);
    RemoveStaleTemporaries(fs, target);

    std::string temporary;
    try {
        if (!WriteNameless(fs, target, exists ? &old : nullptr, content, &temporary, true)) {
            const int fd = CreateTemporary(fs, target, &temporary);
            bool open = true;
            try {
                FillTemporary(fs, fd, exists ? &old : nullptr, content);
                open = false;
                ThrowIfFailed(fs.Close(fd));
            } catch (...) {
                if (open) {
                    fs.Close(fd);
                }
                throw;
            }
        }
        ThrowIfFailed(fs.Rename(temporary, target));
        ClearPendingTemporary();
    } catch (...) {
        if (!temporary.empty()) {
            fs.Unlink(temporary);
        }
        ClearPendingTemporary();
        throw;
    }
    SyncDirectoryBestEffort(fs, DirectoryOf(target));
}

} // namespace platform
