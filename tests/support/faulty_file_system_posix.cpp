/*
 * Passes file system calls on to the real POSIX one and makes chosen calls fail on the way. Most
 * methods work out the role of the path or descriptor, ask Fails, and then either return the
 * negated error without touching the disk or send the real result through Done. Fails runs
 * beforeCall, counts the call and looks for a matching fault; Done runs afterCall. Open records
 * each descriptor's role in opened_, which the descriptor calls look up until Close removes it.
 */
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

// Faults add up and are not removed. Counting starts at 1 and includes calls made before the fault
// was set: with nth 2 after one such call, the very next one fails. Since the counts only grow, a
// fault hits once.
void FaultyFileSystem::FailAt(Step step, On on, int err, int nth) {
    faults_.push_back({step, on, err, nth});
}

// Counts attempts, including those that were made to fail. Opens for writing are counted under
// both Open and OpenToWrite.
int FaultyFileSystem::Calls(Step step) const {
    const auto found = calls_.find(step);
    return found == calls_.end() ? 0 : found->second;
}

// Asking for On::Any gives the calls whose own role was Any, not the total over the roles.
int FaultyFileSystem::Calls(Step step, On on) const {
    const auto found = roleCalls_.find({step, on});
    return found == roleCalls_.end() ? 0 : found->second;
}

// The real call has already run as the argument, so the hook sees its effect on disk. It runs for
// a real failure too, but not for an injected one.
template <typename Result> Result FaultyFileSystem::Done(Step step, Result result) {
    if (afterCall) {
        afterCall(step);
    }
    return result;
}

// Edits only after success, since a failed call leaves no status worth changing.
int FaultyFileSystem::Edited(int result, struct stat* info) const {
    if (result == 0 && editStatus) {
        editStatus(info);
    }
    return result;
}

// A path that does not exist, or cannot be examined, is judged by its name. stat follows links, so
// a link to a folder counts as a folder.
On FaultyFileSystem::PathRole(const std::string& path) const {
    // Asked of the real system directly: the question is the seam's own,
    // no step of the code under test.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? RoleOfFolder(path)
                                                                     : RoleOfName(path);
}

// A descriptor that was not opened through Open, or is already closed, has the role Any; only
// faults set for Any can hit it.
On FaultyFileSystem::FdRole(int fd) const {
    const auto found = opened_.find(fd);
    return found == opened_.end() ? On::Any : found->second;
}

// Decides whether this call fails and sets err only if it does. A fault for Any is compared with
// the step's total count, one for a role with that role's count. Example: after a read-only open,
// an open for writing is Open number 2 and OpenToWrite number 1, so a fault on either number hits
// it. If several match, the one added first gives the error.
bool FaultyFileSystem::Fails(Step step, On on, int* err, bool writes) {
    acting_ = on;
    // The hook runs before the counting and the search, so a fault it adds can still hit this very
    // call, and Calls does not yet include it.
    if (beforeCall) {
        beforeCall(step);
    }
    const int count = ++calls_[step];
    const int onCount = ++roleCalls_[{step, on}];
    const int writing = writes ? ++calls_[Step::OpenToWrite] : 0;
    const int onWriting = writes ? ++roleCalls_[{Step::OpenToWrite, on}] : 0;
    for (const Fault& fault : faults_) {
        const bool both = fault.step == Step::OpenToWrite && writes;
        if ((fault.step == step || both) &&
            (fault.on == On::Any ? (both ? writing : count) == fault.nth
                                 : fault.on == on && (both ? onWriting : onCount) == fault.nth)) {
            *err = fault.err;
            return true;
        }
    }
    return false;
}

int FaultyFileSystem::Open(const std::string& path, int flags, mode_t mode) {
    // On Linux O_TMPFILE contains the O_DIRECTORY bit, so all its bits must be compared; a plain
    // test for any bit would also catch folder opens. This refusal comes before Fails and is
    // neither counted nor shown to the hooks.
    if (withoutTmpfile && (flags & O_TMPFILE) == O_TMPFILE) {
        return -EOPNOTSUPP;
    }
    // O_TMPFILE is tested first for the same reason: such an open would otherwise pass for a
    // folder.
    const On on = (flags & O_TMPFILE) == O_TMPFILE ? On::Temporary
                  : (flags & O_DIRECTORY) != 0     ? RoleOfFolder(path)
                                                   : PathRole(path);
    int err = 0;
    // The access mode is a field, not a single bit, so it is masked out first; both O_WRONLY and
    // O_RDWR count as writing.
    if (Fails(Step::Open, on, &err, (flags & O_ACCMODE) != O_RDONLY)) {
        return -err;
    }
    const int fd = Real().Open(path, flags, mode);
    if (fd >= 0) {
        // Replaces an old entry if the system hands out the same number again.
        opened_[fd] = on;
    }
    return Done(Step::Open, fd);
}

ssize_t FaultyFileSystem::Read(int fd, void* buffer, size_t count) {
    int err = 0;
    // Zero means no limit. A limit of 40 turns a request for 4096 bytes into one for 40, which
    // makes the caller deal with short reads.
    if (readLimit != 0) {
        count = std::min(count, readLimit);
    }
    return Fails(Step::Read, FdRole(fd), &err) ? -err
                                               : Done(Step::Read, Real().Read(fd, buffer, count));
}

// An injected failure writes nothing at all, because the real call sits in the branch not taken.
ssize_t FaultyFileSystem::Write(int fd, const void* buffer, size_t count) {
    int err = 0;
    return Fails(Step::Write, FdRole(fd), &err)
               ? -err
               : Done(Step::Write, Real().Write(fd, buffer, count));
}

int FaultyFileSystem::Fsync(int fd) {
    int err = 0;
    return Fails(Step::Fsync, FdRole(fd), &err) ? -err : Done(Step::Fsync, Real().Fsync(fd));
}

int FaultyFileSystem::Ftruncate(int fd, off_t length) {
    int err = 0;
    return Fails(Step::Ftruncate, FdRole(fd), &err)
               ? -err
               : Done(Step::Ftruncate, Real().Ftruncate(fd, length));
}

ssize_t FaultyFileSystem::Pwrite(int fd, const void* buffer, size_t count, off_t offset) {
    int err = 0;
    return Fails(Step::Pwrite, FdRole(fd), &err)
               ? -err
               : Done(Step::Pwrite, Real().Pwrite(fd, buffer, count, offset));
}

int FaultyFileSystem::Fallocate(int fd, off_t length) {
    // Acts like a file system without the call, ahead of counting and hooks.
    if (withoutFallocate) {
        return -EOPNOTSUPP;
    }
    int err = 0;
    return Fails(Step::Fallocate, FdRole(fd), &err)
               ? -err
               : Done(Step::Fallocate, Real().Fallocate(fd, length));
}

// The folder to be made usually does not exist yet and could not be recognised by asking the
// system, so the role is fixed, whatever the path.
int FaultyFileSystem::Mkdir(const std::string& path, mode_t mode) {
    int err = 0;
    return Fails(Step::Mkdir, On::StateFolder, &err) ? -err
                                                     : Done(Step::Mkdir, Real().Mkdir(path, mode));
}

int FaultyFileSystem::Close(int fd) {
    // The role must be read before the entry is erased, or faults set for a role would not match a
    // close.
    const On on = FdRole(fd);
    opened_.erase(fd);
    int err = 0;
    if (Fails(Step::Close, on, &err)) {
        // A failed close still lets go of the descriptor, as on Linux.
        Real().Close(fd);
        return -err;
    }
    return Done(Step::Close, Real().Close(fd));
}

// Counted under the role of the target, looked up before the rename changes what is there.
int FaultyFileSystem::Rename(const std::string& from, const std::string& to) {
    int err = 0;
    return Fails(Step::Rename, PathRole(to), &err) ? -err
                                                   : Done(Step::Rename, Real().Rename(from, to));
}

int FaultyFileSystem::Unlink(const std::string& path) {
    int err = 0;
    return Fails(Step::Unlink, PathRole(path), &err) ? -err
                                                     : Done(Step::Unlink, Real().Unlink(path));
}

// The status is edited before Done, so afterCall runs when the caller's copy is already changed.
int FaultyFileSystem::Stat(const std::string& path, struct stat* info) {
    int err = 0;
    return Fails(Step::Stat, PathRole(path), &err)
               ? -err
               : Done(Step::Stat, Edited(Real().Stat(path, info), info));
}

int FaultyFileSystem::Fstat(int fd, struct stat* info) {
    int err = 0;
    return Fails(Step::Fstat, FdRole(fd), &err)
               ? -err
               : Done(Step::Fstat, Edited(Real().Fstat(fd, info), info));
}

// The role still follows links although Lstat itself does not: a link to a folder gets the
// folder's role.
int FaultyFileSystem::Lstat(const std::string& path, struct stat* info) {
    int err = 0;
    return Fails(Step::Lstat, PathRole(path), &err)
               ? -err
               : Done(Step::Lstat, Edited(Real().Lstat(path, info), info));
}

// No step exists for this call, so it cannot be made to fail and does not appear in the counts;
// the same goes for Fchmod and Fchown.
int FaultyFileSystem::ReadLink(const std::string& path, std::string* target) {
    return Real().ReadLink(path, target);
}

int FaultyFileSystem::Access(const std::string& path, int mode) {
    int err = 0;
    return Fails(Step::Access, PathRole(path), &err)
               ? -err
               : Done(Step::Access, Real().Access(path, mode));
}

int FaultyFileSystem::Fchmod(int fd, mode_t mode) {
    return Real().Fchmod(fd, mode);
}

int FaultyFileSystem::Fchown(int fd, uid_t owner, gid_t group) {
    return Real().Fchown(fd, owner, group);
}

// As with Rename, the new name decides the role, not the existing one.
int FaultyFileSystem::Link(const std::string& from, const std::string& to) {
    int err = 0;
    return Fails(Step::Link, PathRole(to), &err) ? -err : Done(Step::Link, Real().Link(from, to));
}

// The role comes from the name alone, without asking whether a folder stands there.
int FaultyFileSystem::LinkOpenFile(int fd, const std::string& to) {
    int err = 0;
    return Fails(Step::LinkOpenFile, RoleOfName(to), &err)
               ? -err
               : Done(Step::LinkOpenFile, Real().LinkOpenFile(fd, to));
}

int FaultyFileSystem::ListDirectory(const std::string& directory, std::vector<std::string>* names) {
    int err = 0;
    return Fails(Step::ListDirectory, RoleOfFolder(directory), &err)
               ? -err
               : Done(Step::ListDirectory, Real().ListDirectory(directory, names));
}

// Without a default branch, a compiler that warns about unhandled enumerators can point out a step
// added later. The "?" is for values outside the list.
const char* StepName(FaultyFileSystem::Step step) {
    switch (step) {
    case FaultyFileSystem::Step::Open:
        return "Open";
    case FaultyFileSystem::Step::OpenToWrite:
        return "OpenToWrite";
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
