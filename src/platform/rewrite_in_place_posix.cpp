#include "platform/rewrite_in_place_posix.h"

#include "platform/file_rules_posix.h"
#include "platform/io_error_posix.h"
#include "platform/pending_temporary_posix.h"
#include "platform/scope_guards.h"
#include "platform/text_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace platform {
namespace {

using Fd = OpenFile<FileSystem, int>;

// Writes all of `content` at `offset`.
int WriteAllAt(FileSystem& fs, int fd, std::string_view content, off_t offset) {
    size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = fs.Pwrite(fd, content.data() + written, content.size() - written,
                                    offset + static_cast<off_t>(written));
        if (n == -EINTR) {
            continue;
        }
        if (n < 0) {
            return static_cast<int>(n);
        }
        if (n == 0) {
            return -ENOSPC;
        }
        written += static_cast<size_t>(n);
    }
    return 0;
}

// The whole old file, to be put back should the rewrite fail part-way. A
// file past what a load takes is no record file that this save replaces.
std::string ReadOld(FileSystem& fs, int fd, off_t size) {
    if (static_cast<std::uint64_t>(size) > kTextFileSizeLimit) {
        RaiseIoError(EFBIG);
    }
    std::string old(static_cast<size_t>(size) + 1, '\0');
    size_t done = 0;
    for (;;) {
        const ssize_t n = fs.Read(fd, old.data() + done, old.size() - done);
        if (n == -EINTR) {
            continue;
        }
        CheckIoResult(n);
        if (n == 0) {
            break;
        }
        done += static_cast<size_t>(n);
        if (done == old.size()) {
            // Grown since its status was taken.
            RaiseIoError(EBUSY);
        }
    }
    old.resize(done);
    return old;
}

std::string Salt() {
    char salt[16] = {};
    if (::getrandom(salt, sizeof salt, 0) != static_cast<ssize_t>(sizeof salt)) {
        // A salt need not be secret, only unlike the last.
        const auto now = static_cast<unsigned long>(std::time(nullptr)) ^
                         static_cast<unsigned long>(::getpid()) << 20;
        std::memcpy(salt, &now, std::min(sizeof now, sizeof salt));
    }
    return std::string(salt, sizeof salt);
}

// Makes the file `length` long before a byte of it is overwritten, so that
// a full disk refuses the save while the old bytes are all there. Where the
// file system cannot reserve blocks, the part of the new content past the
// old end is written first, which touches no old byte either; returns how
// much of the content is then still to be written from the start
// (`fromStart`). On a failure, -errno.
int Grow(FileSystem& fs, int fd, std::string_view content, size_t oldSize, size_t* fromStart) {
    *fromStart = content.size();
    if (content.size() <= oldSize) {
        return 0;
    }
    const int status = fs.Fallocate(fd, static_cast<off_t>(content.size()));
    if (status != -EOPNOTSUPP && status != -ENOSYS) {
        return status;
    }
    *fromStart = oldSize;
    return WriteAllAt(fs, fd, content.substr(oldSize), static_cast<off_t>(oldSize));
}

// Puts the old content back after a failed step. Whether it took: where it
// did not, the note stays, and the next start reports the file.
bool PutBack(FileSystem& fs, int fd, std::string_view old) {
    return WriteAllAt(fs, fd, old, 0) == 0 &&
           fs.Ftruncate(fd, static_cast<off_t>(old.size())) == 0 && fs.Fsync(fd) == 0;
}

} // namespace

void WriteAll(FileSystem& fs, int fd, std::string_view content) {
    size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = fs.Write(fd, content.data() + written, content.size() - written);
        if (n == -EINTR) {
            continue;
        }
        CheckIoResult(n);
        if (n == 0) {
            RaiseIoError(ENOSPC);
        }
        written += static_cast<size_t>(n);
    }
}

// The rewrite writes from the start, cuts to the new length and syncs, as a
// save that opens the file for writing does, with three guards that such a
// save lacks:
// - the file is first made its new length (Grow), so a full disk refuses
//   the save with the old file whole;
// - the ending signals are held from the note's first write to the last
//   flush, so that no SIGTERM leaves the new content followed by old bytes;
//   and a failed step puts the old content back;
// - a note in the user's state folder, flushed before the first write and
//   removed after the last flush, lets the next start refuse a file that a
//   kill -9 or a power loss left torn instead of loading it as if whole.
// The cut comes after the write: cut first, a kill between the two would
// leave less than the old file and nothing of the new. The rules of the
// safe replace still hold: no link is followed, only a regular file of ours
// or of the folder's owner is written, and a file with a second name is
// refused, for that name may be the kept copy of a file that a load could
// not read whole, which a write through it would lose.
void RewriteInPlace(FileSystem& fs, const std::string& target, const std::string& content,
                    int refused) {
    const int opened = fs.Open(target, O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0);
    if (opened == -ENOENT) {
        RaiseIoError(refused);
    }
    CheckIoResult(opened);
    Fd fd(fs, opened, -1);
    struct stat info {};
    CheckIoResult(fs.Fstat(fd.Get(), &info));
    if (!S_ISREG(info.st_mode)) {
        RaiseIoError(EACCES);
    }
    CheckFileMayBeUsed(fs, target, info);
    if (info.st_nlink > 1) {
        RaiseIoError(refused);
    }
    const std::string old = ReadOld(fs, fd.Get(), info.st_size);
    const RewriteNote note = MakeRewriteNote(FullNameOf(target), Salt(), old, content);
    {
        // From the note's first byte: an end while it is written would
        // leave its half-made copy behind.
        const EndingSignalsHeld held;
        WriteRewriteNote(fs, note);
        UndoUnlessDone removeNote([&] { RemoveRewriteNote(fs, target); });
        size_t fromStart = 0;
        int status = Grow(fs, fd.Get(), content, old.size(), &fromStart);
        if (status < 0) {
            // Nothing old was overwritten: only the length to take back.
            if (fs.Ftruncate(fd.Get(), static_cast<off_t>(old.size())) < 0) {
                removeNote.Done();
            }
            RaiseIoError(-status);
        }
        status = WriteAllAt(fs, fd.Get(), std::string_view(content).substr(0, fromStart), 0);
        if (status == 0 && content.size() < old.size()) {
            status = fs.Ftruncate(fd.Get(), static_cast<off_t>(content.size()));
        }
        if (status < 0) {
            if (!PutBack(fs, fd.Get(), old)) {
                removeNote.Done();
            }
            RaiseIoError(-status);
        }
        // As for the temporary file: a failed fsync fails the save, and is
        // not followed by a write that could hide it. The note stays: the
        // next start takes the file only if it is whole.
        status = fs.Fsync(fd.Get());
        if (status < 0) {
            removeNote.Done();
            RaiseIoError(-status);
        }
        removeNote.Done();
        RemoveRewriteNote(fs, target);
    }
    CheckIoResult(fd.Close());
}

} // namespace platform
