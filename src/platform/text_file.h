#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

struct RewriteNote;

// The largest file a load takes, 16 MiB and 256 bytes: the whole of it can
// sit in one line edit at once without harm (Qt's text layout, which breaks
// at a couple of hundred MiB, needs about 70 bytes per character and a
// second to lay out this much). The 256 bytes are room for the line ends
// and separators that a saved record file puts around 16 MiB of text, so
// that a 16 MiB file of any shape saves back. A larger file is refused
// before it is read.
inline constexpr std::uint64_t kTextFileSizeLimit = (std::uint64_t{16} << 20) + 256;

// The code of the I/O error for a file past that limit: the Windows code for
// a file too large, which the message table shows as "I/O error 223".
inline constexpr int kFileTooLargeCode = 223;

// The bytes the old DOS text-file rules read by: a CR ends a line and an LF
// right after it belongs to that end; Ctrl-Z ends the content.
inline constexpr char kCr = 13;
inline constexpr char kLf = 10;
inline constexpr char kCtrlZ = 26;

// Reads a text file line by line by the old DOS text-file rules: a CR ends a
// line and an LF right after it belongs to that end, a lone LF is an ordinary
// byte, Ctrl-Z ends the content, and every read past the end gives an empty
// line. The file is read through once into one buffer sized to it, as lines
// are asked for, so a failed read surfaces at the line that needed it and a
// line is handed out in place, never copied.
class TextFileReader {
public:
    TextFileReader() = default;
    ~TextFileReader();
    TextFileReader(const TextFileReader&) = delete;
    TextFileReader& operator=(const TextFileReader&) = delete;

    // Opens `path` for reading. Returns false when it does not exist; any other
    // failure raises the I/O error. Only a regular file is opened, without
    // blocking, and one larger than kTextFileSizeLimit is refused (code 223).
    // A file that a rewrite in place left unfinished (neither its whole old
    // content nor its whole new one, as the rewrite's note says) is refused
    // with code 1392, kTornFileCode.
    bool OpenExisting(const std::string& path);

    // The next line, without its line end; the view lasts until the next call.
    // Raises the I/O error when a read fails.
    std::string_view ReadLine();

    // Lets go of the file. Raises the I/O error when the close fails; the
    // file is let go of either way.
    void Close();

private:
    // The line rules are the same on every system; only these three touch
    // the file itself, each in the file layer of its system.
    void SizeBufferFor(std::uint64_t fileSize);
    bool Fill();
    // Reads at most `room` bytes into `into`; 0 at the end of the file.
    // Raises the I/O error when the read fails.
    size_t ReadSome(char* into, size_t room);
    void Release() noexcept;
    // Reads the whole file now, and tells whether it is whole by `note`.
    bool IsWholeBy(const RewriteNote& note);

    // The open file: a descriptor or a handle, as the system has it.
    std::intptr_t handle_ = -1;
    std::unique_ptr<char[]> buffer_;
    size_t capacity_ = 0;
    size_t position_ = 0;
    size_t end_ = 0;
    bool exhausted_ = false;
    bool skipLeadingLf_ = false;
};

// Creates `path`, which must not exist yet, with mode 0600 and `content`; a
// dangling symlink is kept and its target created. When another program has
// created `path` meanwhile, that file is left as it is. On failure nothing is
// left behind and the I/O error is raised.
void CreateTextFile(const std::string& path, const std::string& content);

// Keeps the file at `path` (through a symlink, its target) beside it under
// the name path + `suffix`, or with ".1", ".2"... after that name, never
// replacing an earlier one. Returns the name, or "" when there is no regular
// file to keep. Raises the I/O error when it cannot be kept.
std::string KeepOldFile(const std::string& path, const std::string& suffix);

// Removes the temporary file of a save in progress, if one has a name yet.
// Async-signal-safe: for the handlers of the signals that end the program
// (SIGTERM, SIGHUP, SIGINT), which a save holds back while it names one.
void RemoveSaveTemporary() noexcept;

// Removes, beside `path` (through a symlink, its target), the temporary files
// that saves of this user left when they were killed: those whose writer has
// ended, at once, and any untouched for a quarter of an hour. Best effort.
void RemoveLeftoverTemporaries(const std::string& path) noexcept;

// Replaces the content of `path` with `content` so that the old file is
// never emptied or cut short: the new bytes go to a temporary file beside the
// target, which is synced and renamed over it. Where the folder refuses that,
// the file is rewritten in place (text_file_posix.cpp, text_file_win32.cpp). A symlink stays a link
// and its target is replaced; the old mode and, where possible, owner are kept; a new file gets
// mode 0600. A directory or a read-only target is refused before anything is written, and so is
// anything but a regular file. On failure the target is as it was, no temporary file is left, and
// the I/O error is raised.
void ReplaceTextFile(const std::string& path, const std::string& content);

} // namespace platform
