#pragma once

#include "file_roles.h"
#include "platform/file_system_posix.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// Passes every call to the real file system, except the chosen ones, each a
// kind of call on one file (see file_roles.h), which fail with a chosen errno
// without touching anything.
class FaultyFileSystem final : public platform::FileSystem {
public:
    enum class Step {
        Open,
        // An open that may write: counted as an Open too, so that a fault
        // can name the open for the write among the file's opens to read.
        OpenToWrite,
        Read,
        Write,
        Fsync,
        Close,
        Rename,
        Unlink,
        Stat,
        Fstat,
        Lstat,
        Access,
        Link,
        LinkOpenFile,
        ListDirectory,
        Ftruncate,
        Pwrite,
        Fallocate,
        Mkdir
    };

    // Fails the `nth` call (counting from 1) of `step` on `on` with `err`;
    // each fault adds to those set before.
    void FailAt(Step step, On on, int err, int nth = 1);
    // How often each step was called, on any file or on `on`.
    int Calls(Step step) const;
    int Calls(Step step, On on) const;
    // Descriptors opened through this seam and not closed yet.
    int OpenHandles() const { return static_cast<int>(opened_.size()); }
    // The file that the call in progress acts on, for beforeCall and
    // afterCall.
    On Acting() const { return acting_; }

    int Open(const std::string& path, int flags, mode_t mode) override;
    ssize_t Read(int fd, void* buffer, size_t count) override;
    ssize_t Write(int fd, const void* buffer, size_t count) override;
    int Fsync(int fd) override;
    int Ftruncate(int fd, off_t length) override;
    ssize_t Pwrite(int fd, const void* buffer, size_t count, off_t offset) override;
    int Fallocate(int fd, off_t length) override;
    int Mkdir(const std::string& path, mode_t mode) override;
    int Close(int fd) override;
    int Rename(const std::string& from, const std::string& to) override;
    int Unlink(const std::string& path) override;
    int Stat(const std::string& path, struct stat* info) override;
    int Fstat(int fd, struct stat* info) override;
    int Lstat(const std::string& path, struct stat* info) override;
    int ReadLink(const std::string& path, std::string* target) override;
    int Access(const std::string& path, int mode) override;
    int Fchmod(int fd, mode_t mode) override;
    int Fchown(int fd, uid_t owner, gid_t group) override;
    int Link(const std::string& from, const std::string& to) override;
    int LinkOpenFile(int fd, const std::string& to) override;
    int ListDirectory(const std::string& directory, std::vector<std::string>* names) override;

    // Answers every O_TMPFILE open with EOPNOTSUPP, uncounted, as a file
    // system without nameless files does.
    bool withoutTmpfile = false;
    // Answers every fallocate with EOPNOTSUPP, uncounted, as a file system
    // that cannot reserve blocks does.
    bool withoutFallocate = false;
    // Caps every read at this many bytes, to make lines span blocks.
    size_t readLimit = 0;
    // Runs before every counted call, so that a test can change the files
    // or end the process at that very step.
    std::function<void(Step)> beforeCall;
    // Runs after every counted call that went through to the real file
    // system, before its result is returned: the instant a signal that came
    // during the call is handled.
    std::function<void(Step)> afterCall;
    // Changes what every stat, fstat and lstat that succeeds reports: an
    // owner that the test could not give a file.
    std::function<void(struct stat*)> editStatus;

private:
    struct Fault {
        Step step;
        On on;
        int err;
        int nth;
    };
    bool Fails(Step step, On on, int* err, bool writes = false);
    template <typename Result> Result Done(Step step, Result result);
    int Edited(int result, struct stat* info) const;
    On PathRole(const std::string& path) const;
    On FdRole(int fd) const;

    std::map<Step, int> calls_;
    std::map<std::pair<Step, On>, int> roleCalls_;
    std::vector<Fault> faults_;
    // What each descriptor opened through the seam was opened on.
    std::map<int, On> opened_;
    On acting_ = On::Any;
};

const char* StepName(FaultyFileSystem::Step step);
