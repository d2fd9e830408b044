#pragma once

#include <cstddef>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace platform {

// The one seam through which every step that touches a file passes, so that
// a test can fail any single step with a chosen errno. Each call returns what
// its POSIX namesake returns, except that a failure gives -errno instead of
// -1 with errno set.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual int Open(const std::string& path, int flags, mode_t mode) = 0;
    virtual ssize_t Read(int fd, void* buffer, size_t count) = 0;
    virtual ssize_t Write(int fd, const void* buffer, size_t count) = 0;
    virtual int Fsync(int fd) = 0;
    virtual int Ftruncate(int fd, off_t length) = 0;
    // pwrite(): writes at `offset`, leaving the file offset alone.
    virtual ssize_t Pwrite(int fd, const void* buffer, size_t count, off_t offset) = 0;
    // fallocate() with mode 0 from the start: the file becomes at least
    // `length` long, its blocks reserved. -EOPNOTSUPP where the file system
    // cannot reserve them.
    virtual int Fallocate(int fd, off_t length) = 0;
    virtual int Mkdir(const std::string& path, mode_t mode) = 0;
    virtual int Close(int fd) = 0;
    virtual int Rename(const std::string& from, const std::string& to) = 0;
    virtual int Unlink(const std::string& path) = 0;
    virtual int Stat(const std::string& path, struct stat* info) = 0;
    virtual int Fstat(int fd, struct stat* info) = 0;
    virtual int Lstat(const std::string& path, struct stat* info) = 0;
    virtual int ReadLink(const std::string& path, std::string* target) = 0;
    virtual int Access(const std::string& path, int mode) = 0;
    virtual int Fchmod(int fd, mode_t mode) = 0;
    virtual int Fchown(int fd, uid_t owner, gid_t group) = 0;
    // link(): a second name for an existing file; never replaces `to`.
    virtual int Link(const std::string& from, const std::string& to) = 0;
    // Gives the open file `fd`, made nameless with O_TMPFILE, the name `to`
    // (linkat); never replaces `to`.
    virtual int LinkOpenFile(int fd, const std::string& to) = 0;
    // The names in `directory`, without "." and "..".
    virtual int ListDirectory(const std::string& directory, std::vector<std::string>* names) = 0;
};

// The real file system.
FileSystem& PosixFileSystem();

// The file system the text-file routines use: the real one unless a test
// has put another in place.
FileSystem& CurrentFileSystem();

// Puts `replacement` in place for as long as it lives.
class ScopedFileSystem {
public:
    explicit ScopedFileSystem(FileSystem& replacement);
    ~ScopedFileSystem();
    ScopedFileSystem(const ScopedFileSystem&) = delete;
    ScopedFileSystem& operator=(const ScopedFileSystem&) = delete;

private:
    FileSystem* previous_;
};

} // namespace platform
