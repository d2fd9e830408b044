/*
 * Builds, formats, parses and checks the record that guards a rewrite in place. MakeRewriteNote
 * hashes both contents under one salt, FormatRewriteNote lays the fields out as lines, and
 * ParseRewriteNote takes them back in the same fixed order, so the two must change together.
 * RewriteNoteMatches then repeats the hash on the content at hand. Nothing here touches the disk,
 * and malformed text gives false.
 */
#include "platform/rewrite_note.h"

#include "platform/sha256.h"

#include <charconv>

namespace platform {
namespace {

constexpr std::string_view kFirstLine = "Quillet rewrite in place 1\n";

std::string SaltedDigest(const std::string& salt, std::string_view content) {
    Sha256 hash;
    hash.Add(salt);
    hash.Add(content);
    const auto digest = hash.Finish();
    return Hex(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

// Takes "<key> <value>\n" off the front of `rest`.
bool TakeLine(std::string_view& rest, std::string_view key, std::string_view* value) {
    const size_t end = rest.find('\n');
    // For "salt ab\n" the line end is at 7 and the value is the 2 characters from 5. A bare
    // "salt\n" ends at 4, below 5, and is refused before the value's length could wrap.
    if (end == std::string_view::npos || rest.substr(0, key.size()) != key ||
        end < key.size() + 1 || rest[key.size()] != ' ') {
        return false;
    }
    *value = rest.substr(key.size() + 1, end - key.size() - 1);
    rest.remove_prefix(end + 1);
    return true;
}

bool TakeSize(std::string_view& rest, std::string_view key, std::uint64_t* size,
              std::string* digest) {
    std::string_view value;
    if (!TakeLine(rest, key, &value)) {
        return false;
    }
    const size_t space = value.find(' ');
    if (space == std::string_view::npos) {
        return false;
    }
    // The number must fill everything up to the space: "12x" stops early and a value beyond 64
    // bits sets `error`, so both are refused.
    const auto [end, error] = std::from_chars(value.data(), value.data() + space, *size);
    if (error != std::errc() || end != value.data() + space) {
        return false;
    }
    *digest = std::string(value.substr(space + 1));
    return digest->size() == 64;
}

} // namespace

std::string Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes) {
        // A plain char may be negative and would index before the table; 0xAF gives 'a', then 'f'.
        const auto byte = static_cast<unsigned char>(c);
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

RewriteNote MakeRewriteNote(const std::string& fullName, const std::string& salt,
                            std::string_view oldContent, std::string_view newContent) {
    RewriteNote note;
    note.fullName = fullName;
    note.salt = Hex(salt);
    note.oldLength = oldContent.size();
    // Hashed with the salt's hex form, as the note stores it, so a parsed note needs no decoding
    // to match.
    note.oldDigest = SaltedDigest(note.salt, oldContent);
    note.newLength = newContent.size();
    note.newDigest = SaltedDigest(note.salt, newContent);
    return note;
}

std::string FormatRewriteNote(const RewriteNote& note) {
    // The name last and to the end: a name may hold a line end.
    return std::string(kFirstLine) + "salt " + note.salt + "\nold " +
           std::to_string(note.oldLength) + " " + note.oldDigest + "\nnew " +
           std::to_string(note.newLength) + " " + note.newDigest + "\nname " + note.fullName;
}

// On false, `note` may already hold lengths and digests from the lines that did parse.
bool ParseRewriteNote(std::string_view text, RewriteNote* note) {
    if (text.substr(0, kFirstLine.size()) != kFirstLine) {
        return false;
    }
    std::string_view rest = text.substr(kFirstLine.size());
    std::string_view salt;
    if (!TakeLine(rest, "salt", &salt) || salt.empty() ||
        !TakeSize(rest, "old", &note->oldLength, &note->oldDigest) ||
        !TakeSize(rest, "new", &note->newLength, &note->newDigest) ||
        rest.substr(0, 5) != "name ") {
        return false;
    }
    note->salt = std::string(salt);
    note->fullName = std::string(rest.substr(5));
    return !note->fullName.empty();
}

bool RewriteNoteMatches(const RewriteNote& note, std::string_view content) {
    // Lengths are compared first, so content of another size is not hashed.
    return (content.size() == note.newLength &&
            SaltedDigest(note.salt, content) == note.newDigest) ||
           (content.size() == note.oldLength && SaltedDigest(note.salt, content) == note.oldDigest);
}

std::string RewriteNoteName(const std::string& fullName) {
    return "rewrite-" + Sha256Hex(fullName).substr(0, 32) + ".note";
}

} // namespace platform
