#include "faulty_file_system_posix.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
platform::FileSystem& Real() {
    return platform::PosixFileSystem();
}
} // namespace

void FaultyFileSystem::FailAt(Step step, int nth, int err) {
    failStep_ = step;
    failNth_ = nth;
    failErr_ = err;
}

int FaultyFileSystem::Calls(Step step) const {
    const auto found = calls_.find(step);
    return found == calls_.end() ? 0 : found->second;
}

template <typename Result> Result FaultyFileSystem::Done(Step step, Result result) {
    if (afterCall) {
        afterCall(step);
    }
    return result;
}

int FaultyFileSystem::Edited(int result, struct stat* info) const {
    if (result == 0 && editStatus) {
        editStatus(info);
    }
    return result;
}

bool FaultyFileSystem::Fails(Step step, int* err) {
    if (beforeCall) {
        beforeCall(step);
    }
    const int count = ++calls_[step];
    if (step == failStep_ && count == failNth_) {
        *err = failErr_;
        return true;
    }
    return false;
}

int FaultyFileSystem::Open(const std::string& path, int flags, mode_t mode) {
    if (withoutTmpfile && (flags & O_TMPFILE) == O_TMPFILE) {
        return -EOPNOTSUPP;
    }
    int err = 0;
    return Fails(Step::Open, &err) ? -err : Done(Step::Open, Real().Open(path, flags, mode));
}

ssize_t FaultyFileSystem::Read(int fd, void* buffer, size_t count) {
    int err = 0;
    if (readLimit != 0) {
        count = std::min(count, readLimit);
    }
    return Fails(Step::Read, &err) ? -err : Done(Step::Read, Real().Read(fd, buffer, count));
}

ssize_t FaultyFileSystem::Write(int fd, const void* buffer, size_t count) {
    int err = 0;
    return Fails(Step::Write, &err) ? -err : Done(Step::Write, Real().Write(fd, buffer, count));
}

int FaultyFileSystem::Fsync(int fd) {
    int err = 0;
    return Fails(Step::Fsync, &err) ? -err : Done(Step::Fsync, Real().Fsync(fd));
}

int FaultyFileSystem::Ftruncate(int fd, off_t length) {
    int err = 0;
    return Fails(Step::Ftruncate, &err) ? -err
                                        : Done(Step::Ftruncate, Real().Ftruncate(fd, length));
}

ssize_t FaultyFileSystem::Pwrite(int fd, const void* buffer, size_t count, off_t offset) {
    int err = 0;
    return Fails(Step::Pwrite, &err) ? -err
                                     : Done(Step::Pwrite, Real().Pwrite(fd, buffer, count, offset));
}

int FaultyFileSystem::Fallocate(int fd, off_t length) {
    if (withoutFallocate) {
        return -EOPNOTSUPP;
    }
    int err = 0;
    return Fails(Step::Fallocate, &err) ? -err
                                        : Done(Step::Fallocate, Real().Fallocate(fd, length));
}

int FaultyFileSystem::Mkdir(const std::string& path, mode_t mode) {
    int err = 0;
    return Fails(Step::Mkdir, &err) ? -err : Done(Step::Mkdir, Real().Mkdir(path, mode));
}

int FaultyFileSystem::Close(int fd) {
    int err = 0;
    if (Fails(Step::Close, &err)) {
        // A failed close still lets go of the descriptor, as on Linux.
        Real().Close(fd);
        return -err;
    }
    return Done(Step::Close, Real().Close(fd));
}

int FaultyFileSystem::Rename(const std::string& from, const std::string& to) {
    int err = 0;
    return Fails(Step::Rename, &err) ? -err : Done(Step::Rename, Real().Rename(from, to));
}

int FaultyFileSystem::Unlink(const std::string& path) {
    int err = 0;
    return Fails(Step::Unlink, &err) ? -err : Done(Step::Unlink, Real().Unlink(path));
}

int FaultyFileSystem::Stat(const std::string& path, struct stat* info) {
    int err = 0;
    return Fails(Step::Stat, &err) ? -err : Done(Step::Stat, Edited(Real().Stat(path, info), info));
}

int FaultyFileSystem::Fstat(int fd, struct stat* info) {
    int err = 0;
    return Fails(Step::Fstat, &err) ? -err
                                    : Done(Step::Fstat, Edited(Real().Fstat(fd, info), info));
}

int FaultyFileSystem::Lstat(const std::string& path, struct stat* info) {
    int err = 0;
    return Fails(Step::Lstat, &err) ? -err
                                    : Done(Step::Lstat, Edited(Real().Lstat(path, info), info));
}

int FaultyFileSystem::ReadLink(const std::string& path, std::string* target) {
    return Real().ReadLink(path, target);
}

int FaultyFileSystem::Access(const std::string& path, int mode) {
    int err = 0;
    return Fails(Step::Access, &err) ? -err : Done(Step::Access, Real().Access(path, mode));
}

int FaultyFileSystem::Fchmod(int fd, mode_t mode) {
    return Real().Fchmod(fd, mode);
}

int FaultyFileSystem::Fchown(int fd, uid_t owner, gid_t group) {
    return Real().Fchown(fd, owner, group);
}

int FaultyFileSystem::Link(const std::string& from, const std::string& to) {
    int err = 0;
    return Fails(Step::Link, &err) ? -err : Done(Step::Link, Real().Link(from, to));
}

int FaultyFileSystem::LinkOpenFile(int fd, const std::string& to) {
    int err = 0;
    return Fails(Step::LinkOpenFile, &err) ? -err
                                           : Done(Step::LinkOpenFile, Real().LinkOpenFile(fd, to));
}

int FaultyFileSystem::ListDirectory(const std::string& directory, std::vector<std::string>* names) {
    int err = 0;
    return Fails(Step::ListDirectory, &err)
               ? -err
               : Done(Step::ListDirectory, Real().ListDirectory(directory, names));
}

const char* StepName(FaultyFileSystem::Step step) {
    switch (step) {
    case FaultyFileSystem::Step::Open:
        return "Open";
    case FaultyFileSystem::Step::Read:
        return "Read";
    case FaultyFileSystem::Step::Write:
        return "Write";
    case FaultyFileSystem::Step::Fsync:
        return "Fsync";
    case FaultyFileSystem::Step::Close:
        return "Close";
    case FaultyFileSystem::Step::Rename:
        return "Rename";
    case FaultyFileSystem::Step::Unlink:
        return "Unlink";
    case FaultyFileSystem::Step::Stat:
        return "Stat";
    case FaultyFileSystem::Step::Fstat:
        return "Fstat";
    case FaultyFileSystem::Step::Lstat:
        return "Lstat";
    case FaultyFileSystem::Step::Access:
        return "Access";
    case FaultyFileSystem::Step::Link:
        return "Link";
    case FaultyFileSystem::Step::LinkOpenFile:
        return "LinkOpenFile";
    case FaultyFileSystem::Step::ListDirectory:
        return "ListDirectory";
    case FaultyFileSystem::Step::Ftruncate:
        return "Ftruncate";
    case FaultyFileSystem::Step::Pwrite:
        return "Pwrite";
    case FaultyFileSystem::Step::Fallocate:
        return "Fallocate";
    case FaultyFileSystem::Step::Mkdir:
        return "Mkdir";
    }
    return "?";
}
