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

constexpr size_t kMinimumBuffer = 4096;
constexpr char kCr = 13;
constexpr char kLf = 10;
constexpr char kCtrlZ = 26;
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

TextFileReader::~TextFileReader() {
    if (fd_ >= 0) {
        CurrentFileSystem().Close(fd_);
    }
}

bool TextFileReader::OpenExisting(const std::string& path) {
    FileSystem& fs = CurrentFileSystem();
    const int fd = fs.Open(path, O_RDONLY | O_CLOEXEC, 0);
    if (fd == -ENOENT) {
        return false;
    }
    ThrowIfFailed(fd);
    fd_ = fd;
    struct stat info {};
    ThrowIfFailed(fs.Fstat(fd, &info));
    // One byte more than the file holds, so the read that finds the end
    // needs no room of its own.
    capacity_ = std::max(kMinimumBuffer, static_cast<size_t>(std::max<off_t>(info.st_size, 0)) + 1);
    buffer_.reset(new char[capacity_]);
    return true;
}

bool TextFileReader::Fill() {
    if (exhausted_) {
        return false;
    }
    if (end_ == capacity_) {
        // The file grew after it was opened.
        std::unique_ptr<char[]> larger(new char[capacity_ * 2]);
        std::memcpy(larger.get(), buffer_.get(), end_);
        buffer_ = std::move(larger);
        capacity_ *= 2;
    }
    for (;;) {
        const ssize_t n = CurrentFileSystem().Read(fd_, buffer_.get() + end_, capacity_ - end_);
        if (n == -EINTR) {
            continue;
        }
        ThrowIfFailed(n);
        if (n == 0) {
            exhausted_ = true;
            return false;
        }
        end_ += static_cast<size_t>(n);
        return true;
    }
}

std::string_view TextFileReader::ReadLine() {
    if (skipLeadingLf_) {
        skipLeadingLf_ = false;
        if ((position_ < end_ || Fill()) && buffer_[position_] == kLf) {
            ++position_;
        }
    }
    const size_t start = position_;
    size_t scanned = start;
    for (;;) {
        const char* base = buffer_.get();
        const auto* cr = static_cast<const char*>(std::memchr(base + scanned, kCr, end_ - scanned));
        const size_t lineEnd = cr != nullptr ? static_cast<size_t>(cr - base) : end_;
        if (const auto* stop =
                static_cast<const char*>(std::memchr(base + scanned, kCtrlZ, lineEnd - scanned))) {
            // Nothing from here on is ever read.
            exhausted_ = true;
            position_ = end_ = static_cast<size_t>(stop - base);
            return {base + start, position_ - start};
        }
        if (cr != nullptr) {
            position_ = lineEnd + 1;
            if (position_ < end_) {
                if (base[position_] == kLf) {
                    ++position_;
                }
            } else {
                skipLeadingLf_ = true;
            }
            return {base + start, lineEnd - start};
        }
        scanned = end_;
        if (!Fill()) {
            position_ = end_;
            return {buffer_.get() + start, end_ - start};
        }
    }
}

void TextFileReader::Close() {
    const int fd = fd_;
    fd_ = -1;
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
