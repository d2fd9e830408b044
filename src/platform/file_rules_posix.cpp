#include "platform/file_rules_posix.h"

#include "platform/file_names.h"
#include "platform/io_error_posix.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <ctime>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

constexpr int kMaxLinkDepth = 40;

// The kernel's protected_symlinks and protected_regular rules, kept whether
// the kernel has them on or not: in a sticky directory that others or its
// group may write, such as /tmp or a group's shared folder (mode 1770), a
// link is followed, and a regular file read or replaced, only when it
// belongs to us or to the directory's owner. So another user, a member of
// the group included, can neither point our file at one of theirs or at one
// of ours, nor plant a file that feeds our load or receives our passwords
// with its own owner and mode. (protected_regular=2 covers the group's
// folder; the kernel's protected_symlinks does not, which is no reason to
// follow a planted link there.)
void CheckOwnerMayBeTrusted(FileSystem& fs, const std::string& path, uid_t owner) {
    struct stat directory {};
    CheckIoResult(fs.Stat(DirectoryOf(path), &directory));
    const bool stickyAndShared =
        (directory.st_mode & S_ISVTX) != 0 && (directory.st_mode & (S_IWOTH | S_IWGRP)) != 0;
    if (stickyAndShared && owner != ::geteuid() && owner != directory.st_uid) {
        RaiseIoError(EACCES);
    }
}

// Whether the process that wrote a temporary file has ended. Our own id
// counts as ended: this process writes no temporary file while it looks. A
// process of another user answers EPERM and counts as running.
bool WriterGone(unsigned long writer) {
    if (writer == static_cast<unsigned long>(::getpid())) {
        return true;
    }
    if (writer > static_cast<unsigned long>(INT_MAX)) {
        return false;
    }
    return ::kill(static_cast<pid_t>(writer), 0) == -1 && errno == ESRCH;
}

} // namespace

void CheckFileMayBeUsed(FileSystem& fs, const std::string& path, const struct stat& info) {
    CheckOwnerMayBeTrusted(fs, path, info.st_uid);
}

std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string ResolveLinks(FileSystem& fs, std::string path) {
    for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
        struct stat info {};
        const int status = fs.Lstat(path, &info);
        if (status == -ENOENT) {
            return path;
        }
        CheckIoResult(status);
        if (!S_ISLNK(info.st_mode)) {
            return path;
        }
        CheckOwnerMayBeTrusted(fs, path, info.st_uid);
        std::string target;
        CheckIoResult(fs.ReadLink(path, &target));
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

bool CheckReplaceable(FileSystem& fs, const std::string& path, struct stat* info) {
    const int status = fs.Stat(path, info);
    if (status == -ENOENT) {
        return false;
    }
    CheckIoResult(status);
    if (S_ISDIR(info->st_mode)) {
        RaiseIoError(EISDIR);
    }
    // A FIFO, socket or device is no record file, and a save must not put
    // a regular file in its place.
    if (!S_ISREG(info->st_mode)) {
        RaiseIoError(EACCES);
    }
    CheckFileMayBeUsed(fs, path, *info);
    // No write bit at all stands for the read-only attribute, which holds
    // for root too, whom access() would let through.
    if ((info->st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        RaiseIoError(EACCES);
    }
    CheckIoResult(fs.Access(path, W_OK));
    return true;
}

// Temporary files of this target, ours, regular, and left over: their
// writer gone or untouched for long enough that no running copy of the
// program can still be writing them. Best effort: a leftover that cannot be
// removed must not stop the save or the load.
void RemoveStaleTemporaries(FileSystem& fs, const std::string& target) {
    std::vector<std::string> names;
    if (fs.ListDirectory(DirectoryOf(target), &names) < 0) {
        return;
    }
    const std::string directory = DirectoryPartOf(target, kSeparators);
    const std::string base = BaseNameOf(target, kSeparators);
    const std::time_t now = std::time(nullptr);
    for (const std::string& name : names) {
        const TemporaryNameInfo info = ReadTemporaryName(name, base);
        if (!info.ours) {
            continue;
        }
        const std::string path = directory + name;
        struct stat status {};
        if (fs.Lstat(path, &status) == 0 && S_ISREG(status.st_mode) &&
            status.st_uid == ::geteuid() &&
            IsLeftOver(info, static_cast<long long>(now - status.st_mtime), WriterGone)) {
            fs.Unlink(path);
        }
    }
}

} // namespace platform
