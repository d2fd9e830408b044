#include "platform/text_file.h"

#include "platform/file_system.h"
#include "platform/io_error.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace platform {
namespace {

constexpr int kMaxLinkDepth = 40;
constexpr int kTemporaryNameAttempts = 100;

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

// Follows a chain of symlinks to the file that a save must replace.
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
    // No write bit at all stands for the read-only attribute, which holds
    // for root too, whom access() would let through.
    if ((info->st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        RaiseIoError(EACCES);
    }
    ThrowIfFailed(fs.Access(path, W_OK));
    return true;
}

std::string TemporaryName(const std::string& target) {
    static std::mt19937 generator{std::random_device{}()};
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::uniform_int_distribution<size_t> pick(0, sizeof digits - 2);
    std::string suffix(8, '0');
    for (char& c : suffix) {
        c = digits[pick(generator)];
    }
    const std::string directory = DirectoryOf(target);
    const std::string prefix = target.find('/') == std::string::npos ? "" : directory + "/";
    return prefix + "." + BaseNameOf(target) + "." + suffix + ".tmp";
}

int CreateTemporary(FileSystem& fs, const std::string& target, std::string* name) {
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        *name = TemporaryName(target);
        const int fd =
            fs.Open(*name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd != -EEXIST) {
            ThrowIfFailed(fd);
            return fd;
        }
    }
    RaiseIoError(EEXIST);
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
    const int fd = fs.Open(path, O_RDONLY | O_CLOEXEC, 0);
    if (fd == -ENOENT) {
        return false;
    }
    ThrowIfFailed(fd);
    handle_ = fd;
    struct stat info {};
    ThrowIfFailed(fs.Fstat(fd, &info));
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
    const int fd =
        fs.Open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    ThrowIfFailed(fd);
    try {
        WriteAll(fs, fd, content);
    } catch (...) {
        fs.Close(fd);
        fs.Unlink(path);
        throw;
    }
    const int closed = fs.Close(fd);
    if (closed < 0) {
        fs.Unlink(path);
        RaiseIoError(-closed);
    }
}

void ReplaceTextFile(const std::string& path, const std::string& content) {
    FileSystem& fs = CurrentFileSystem();
    const std::string target = ResolveLinks(fs, path);
    struct stat old {};
    const bool exists = CheckReplaceable(fs, target, &old);

    std::string temporary;
    const int fd = CreateTemporary(fs, target, &temporary);
    bool open = true;
    try {
        if (exists) {
            // Owner first: changing it may clear set-id bits that the mode then
            // restores. Both are best effort; a file system that refuses them
            // leaves the temporary file's own mode 0600, the safer of the two.
            fs.Fchown(fd, old.st_uid, old.st_gid);
            fs.Fchmod(fd, old.st_mode & 07777);
        }
        WriteAll(fs, fd, content);
        // A failed fsync is never retried: the kernel may already have
        // dropped the dirty pages, so a second success would prove nothing.
        ThrowIfFailed(fs.Fsync(fd));
        open = false;
        ThrowIfFailed(fs.Close(fd));
        ThrowIfFailed(fs.Rename(temporary, target));
    } catch (...) {
        if (open) {
            fs.Close(fd);
        }
        fs.Unlink(temporary);
        throw;
    }
    SyncDirectoryBestEffort(fs, DirectoryOf(target));
}

} // namespace platform
