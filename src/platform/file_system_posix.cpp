/*
 * Passes file operations to the kernel behind the FileSystem interface, turning a -1 with errno
 * set into a returned -errno. Callers reach it through CurrentFileSystem(), which hands out the
 * replacement held in `current` or, where that is null, the one shared Posix object.
 * ScopedFileSystem swaps that pointer and puts the earlier value back, so nested replacements must
 * end in the reverse order of their start.
 */
#include "platform/file_system_posix.h"

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace platform {
namespace {

// errno is read straight after the call, before anything else can change it: an open that fails
// with ENOENT (2) gives -2. The ssize_t overload keeps byte counts from being narrowed to int.
int Result(int value) {
    return value < 0 ? -errno : value;
}
ssize_t Result(ssize_t value) {
    return value < 0 ? -errno : value;
}

class Posix final : public FileSystem {
public:
    int Open(const std::string& path, int flags, mode_t mode) override {
        return Result(::open(path.c_str(), flags, mode));
    }
    // Nothing is retried here: short counts and -EINTR go back to the caller, whose loop must
    // carry on from the bytes already done.
    ssize_t Read(int fd, void* buffer, size_t count) override {
        return Result(::read(fd, buffer, count));
    }
    ssize_t Write(int fd, const void* buffer, size_t count) override {
        return Result(::write(fd, buffer, count));
    }
    int Fsync(int fd) override { return Result(::fsync(fd)); }
    int Ftruncate(int fd, off_t length) override { return Result(::ftruncate(fd, length)); }
    ssize_t Pwrite(int fd, const void* buffer, size_t count, off_t offset) override {
        return Result(::pwrite(fd, buffer, count, offset));
    }
    int Fallocate(int fd, off_t length) override {
        // Not posix_fallocate: where the kernel cannot reserve blocks, glibc
        // writes zeros into the file instead, which takes as long as the
        // write itself and is not atomic either.
        return Result(::fallocate(fd, 0, 0, length));
    }
    int Mkdir(const std::string& path, mode_t mode) override {
        return Result(::mkdir(path.c_str(), mode));
    }
    int Close(int fd) override { return Result(::close(fd)); }
    int Rename(const std::string& from, const std::string& to) override {
        return Result(::rename(from.c_str(), to.c_str()));
    }
    int Unlink(const std::string& path) override { return Result(::unlink(path.c_str())); }
    int Stat(const std::string& path, struct stat* info) override {
        return Result(::stat(path.c_str(), info));
    }
    int Fstat(int fd, struct stat* info) override { return Result(::fstat(fd, info)); }
    int Lstat(const std::string& path, struct stat* info) override {
        return Result(::lstat(path.c_str(), info));
    }
    int ReadLink(const std::string& path, std::string* target) override {
        char buffer[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), buffer, sizeof buffer);
        if (length < 0) {
            return -errno;
        }
        // readlink() cuts a long target without an error, so a full buffer may hold only part of
        // it. With a PATH_MAX of 4096, 4095 bytes is the longest target accepted.
        if (static_cast<size_t>(length) == sizeof buffer) {
            return -ENAMETOOLONG;
        }
        target->assign(buffer, static_cast<size_t>(length));
        return 0;
    }
    int Access(const std::string& path, int mode) override {
        return Result(::access(path.c_str(), mode));
    }
    int Fchmod(int fd, mode_t mode) override { return Result(::fchmod(fd, mode)); }
    int Fchown(int fd, uid_t owner, gid_t group) override {
        return Result(::fchown(fd, owner, group));
    }
    int Link(const std::string& from, const std::string& to) override {
        return Result(::link(from.c_str(), to.c_str()));
    }
    int LinkOpenFile(int fd, const std::string& to) override {
        // AT_EMPTY_PATH needs CAP_DAC_READ_SEARCH; the /proc name of the
        // descriptor does the same for everyone where /proc is mounted.
        if (::linkat(fd, "", AT_FDCWD, to.c_str(), AT_EMPTY_PATH) == 0) {
            return 0;
        }
        // A taken name is final, as the second way would meet it too. After other failures the
        // /proc way is tried, and its errno is the one reported.
        if (errno == EEXIST) {
            return -EEXIST;
        }
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        // The /proc entry is itself a symbolic link; without AT_SYMLINK_FOLLOW the call would try
        // to link that entry, not the open file.
        return Result(::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW));
    }
    // Appends to `names` without clearing it, in the order readdir() gives.
    int ListDirectory(const std::string& directory, std::vector<std::string>* names) override {
        DIR* stream = ::opendir(directory.c_str());
        if (stream == nullptr) {
            return -errno;
        }
        while (const dirent* entry = ::readdir(stream)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names->push_back(name);
            }
        }
        ::closedir(stream);
        return 0;
    }
};

// Not owned: a replacement must outlive its time here.
FileSystem* current = nullptr;

} // namespace

FileSystem& PosixFileSystem() {
    static Posix posix;
    return posix;
}

FileSystem& CurrentFileSystem() {
    return current != nullptr ? *current : PosixFileSystem();
}

ScopedFileSystem::ScopedFileSystem(FileSystem& replacement) : previous_(current) {
    current = &replacement;
}

ScopedFileSystem::~ScopedFileSystem() {
    current = previous_;
}

} // namespace platform
