#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The note that a rewrite in place leaves in the user's own state folder
// while it runs: the file's full name, and the length and a salted SHA-256
// of the content before and after. A start that finds a note for the file it
// loads takes the file only when it is whole, old or new; the record file's
// format is fixed, so the mark cannot be in the file itself. The note holds
// no text of the file: a digest over a random salt gives nothing back and
// cannot be looked up in a table made beforehand.
namespace platform {

// The code a load raises for a file that a rewrite left unfinished: the
// Windows code for a file that is corrupt and unreadable, which the message
// table shows as "I/O error 1392".
inline constexpr int kTornFileCode = 1392;

// A note is far smaller; a larger file in its place is no note of ours.
inline constexpr std::uint64_t kRewriteNoteLimit = 16384;

struct RewriteNote {
    std::string fullName;
    std::string salt;
    std::uint64_t oldLength = 0;
    std::string oldDigest;
    std::uint64_t newLength = 0;
    std::string newDigest;
};

RewriteNote MakeRewriteNote(const std::string& fullName, const std::string& salt,
                            std::string_view oldContent, std::string_view newContent);
std::string FormatRewriteNote(const RewriteNote& note);
// False when `text` is no whole note.
bool ParseRewriteNote(std::string_view text, RewriteNote* note);
// Whether `content` is the whole old content or the whole new one.
bool RewriteNoteMatches(const RewriteNote& note, std::string_view content);
// The note's name in the state folder: one per record file.
std::string RewriteNoteName(const std::string& fullName);
// `bytes` in lower-case hex.
std::string Hex(std::string_view bytes);

} // namespace platform
