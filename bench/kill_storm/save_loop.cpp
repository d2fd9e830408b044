// Saves the record file in the working directory over and over, as Quillet's
// File > Save does, with the program's signal ends installed, until it is
// killed; or, given "start", removes what killed saves left, as a start of
// Quillet does. For bench/kill_storm/run.sh.
//
//   save_loop save A|B [named]   saves A's or B's content without end
//   save_loop in-place           saves the long A and the short B in turn,
//                                rewriting the file in place each time
//   save_loop check              loads the file as a start does: exit 0
//                                when it loads, 1 when the load refuses it
//   save_loop start              the start's clean-up, then ends
//
// "named" refuses nameless files, as a file system without O_TMPFILE does.
// "in-place" refuses every new file in the working directory, as a folder
// without write permission does for a plain user (the storm runs as root).
#include "platform/file_system_posix.h"
#include "platform/io_error.h"
#include "platform/text_file.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

extern "C" void EndOnSignal(int) {
    platform::RemoveSaveTemporary();
    _exit(0);
}

// The real file system, without nameless files; with `refuseNewFiles`, a
// folder that refuses new names as well, except elsewhere than in the
// working directory (the user's state folder, named by a full path).
class WithoutNameless final : public platform::FileSystem {
public:
    bool refuseNewFiles = false;

    int Open(const std::string& path, int flags, mode_t mode) override {
        if ((flags & O_TMPFILE) == O_TMPFILE) {
            return -EOPNOTSUPP;
        }
        if (refuseNewFiles && (flags & O_CREAT) != 0 && path.compare(0, 1, "/") != 0) {
            return -EACCES;
        }
        return real_.Open(path, flags, mode);
    }
    ssize_t Read(int fd, void* buffer, size_t count) override {
        return real_.Read(fd, buffer, count);
    }
    ssize_t Write(int fd, const void* buffer, size_t count) override {
        return real_.Write(fd, buffer, count);
    }
    int Fsync(int fd) override { return real_.Fsync(fd); }
    int Ftruncate(int fd, off_t length) override { return real_.Ftruncate(fd, length); }
    ssize_t Pwrite(int fd, const void* buffer, size_t count, off_t offset) override {
        return real_.Pwrite(fd, buffer, count, offset);
    }
    int Fallocate(int fd, off_t length) override { return real_.Fallocate(fd, length); }
    int Mkdir(const std::string& path, mode_t mode) override { return real_.Mkdir(path, mode); }
    int Close(int fd) override { return real_.Close(fd); }
    int Rename(const std::string& from, const std::string& to) override {
        return real_.Rename(from, to);
    }
    int Unlink(const std::string& path) override { return real_.Unlink(path); }
    int Stat(const std::string& path, struct stat* info) override { return real_.Stat(path, info); }
    int Fstat(int fd, struct stat* info) override { return real_.Fstat(fd, info); }
    int Lstat(const std::string& path, struct stat* info) override {
        return real_.Lstat(path, info);
    }
    int ReadLink(const std::string& path, std::string* target) override {
        return real_.ReadLink(path, target);
    }
    int Access(const std::string& path, int mode) override { return real_.Access(path, mode); }
    int Fchmod(int fd, mode_t mode) override { return real_.Fchmod(fd, mode); }
    int Fchown(int fd, uid_t owner, gid_t group) override { return real_.Fchown(fd, owner, group); }
    int Link(const std::string& from, const std::string& to) override {
        return real_.Link(from, to);
    }
    int LinkOpenFile(int fd, const std::string& to) override { return real_.LinkOpenFile(fd, to); }
    int ListDirectory(const std::string& directory, std::vector<std::string>* names) override {
        return real_.ListDirectory(directory, names);
    }

private:
    platform::FileSystem& real_ = platform::PosixFileSystem();
};

// 64 KiB of one letter between two lines that say which: a torn file shows
// as neither. The in-place storm's B is a quarter as long, so that what an
// unfinished cut leaves of A after it shows.
std::string Content(char letter, size_t size = 65536) {
    return std::string("FALSE\r\n") + letter + "|~|" + std::string(size, letter) + "|~||~|;\r\n";
}

// Reads the whole file as a load does.
int Check() {
    try {
        platform::TextFileReader file;
        if (!file.OpenExisting("Password.Txt")) {
            return 1;
        }
        for (int line = 0; line < 7; ++line) {
            file.ReadLine();
        }
        file.Close();
        return 0;
    } catch (const platform::IoError&) {
        return 1;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "start") == 0) {
        platform::RemoveLeftoverTemporaries("Password.Txt");
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "check") == 0) {
        return Check();
    }
    const bool inPlace = argc >= 2 && std::strcmp(argv[1], "in-place") == 0;
    if (!inPlace && (argc < 3 || std::strcmp(argv[1], "save") != 0)) {
        std::fputs("usage: save_loop save A|B [named] | in-place | check | start\n", stderr);
        return 2;
    }
    struct sigaction action {};
    action.sa_handler = EndOnSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        sigaction(signal, &action, nullptr);
    }
    WithoutNameless withoutNameless;
    if (inPlace) {
        withoutNameless.refuseNewFiles = true;
        platform::ScopedFileSystem scope(withoutNameless);
        const std::string contents[] = {Content('A'), Content('B', 16384)};
        for (size_t round = 0;; ++round) {
            try {
                platform::ReplaceTextFile("Password.Txt", contents[round % 2]);
            } catch (const platform::IoError&) {
                // A failed save, as in the program; the next one follows.
            }
        }
    }
    const bool named = argc >= 4 && std::strcmp(argv[3], "named") == 0;
    platform::ScopedFileSystem scope(named ? static_cast<platform::FileSystem&>(withoutNameless)
                                           : platform::PosixFileSystem());
    const std::string content = Content(argv[2][0]);
    for (;;) {
        try {
            platform::ReplaceTextFile("Password.Txt", content);
        } catch (const platform::IoError&) {
            // The other copy's save was in the way (under Wine a move over
            // a file being replaced is refused): a failed save, as in the
            // program, and the next one follows.
        }
    }
}
