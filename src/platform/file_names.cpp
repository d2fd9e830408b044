/*
 * Builds and takes apart the names of temporary files and kept copies, as pure string work that
 * never touches the disk. TemporaryName writes a layout that ReadTemporaryName parses strictly and
 * TemporaryNamePattern matches loosely, so a change to one must be carried to the others. The
 * suffix constants and the two path splitters are what they share.
 */
#include "platform/file_names.h"

#include <random>

namespace platform {
namespace {

constexpr size_t kTemporarySuffixLength = 8;
// Lower case only: ReadTemporaryName rejects a suffix holding any other character.
constexpr std::string_view kTemporaryDigits = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kTemporaryEnd = ".tmp";

} // namespace

// Any one character of `separators` ends the directory part. Joined to BaseNameOf of the same
// path, the result gives the path back unchanged.
std::string DirectoryPartOf(const std::string& path, std::string_view separators) {
    const size_t separator = path.find_last_of(separators);
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

std::string BaseNameOf(const std::string& path, std::string_view separators) {
    const size_t separator = path.find_last_of(separators);
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

// Built by appending into reserved room: GCC 12 at -O3 takes the inlined
// operator+ chains for overlapping copies and warns.
std::string TemporaryName(const std::string& target, std::string_view separators,
                          unsigned long writer) {
    // Seeded once per process and then drawn on, so a retry after a taken name gets a new suffix.
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, kTemporaryDigits.size() - 1);
    const std::string directory = DirectoryPartOf(target, separators);
    const std::string base = BaseNameOf(target, separators);
    const std::string process = std::to_string(writer);
    std::string name;
    // The three dots and ".tmp" take 7 of the 8 extra characters.
    name.reserve(directory.size() + base.size() + kTemporarySuffixLength + process.size() + 8);
    name.append(directory).append(1, '.').append(base).append(1, '.');
    for (size_t i = 0; i < kTemporarySuffixLength; ++i) {
        name.push_back(kTemporaryDigits[pick(generator)]);
    }
    name.append(1, '.').append(process).append(kTemporaryEnd);
    return name;
}

std::string TemporaryNamePattern(const std::string& target, std::string_view separators) {
    std::string pattern;
    pattern.append(DirectoryPartOf(target, separators)).append(1, '.');
    pattern.append(BaseNameOf(target, separators)).append(".*").append(kTemporaryEnd);
    return pattern;
}

TemporaryNameInfo ReadTemporaryName(std::string_view name, std::string_view base) {
    // Counts the dot on each side of the base. For base "a.txt" and name
    // ".a.txt.ab12cd34.4711.tmp" it is 7, and the middle part is "ab12cd34.4711". The length test
    // comes first, so the indexing and substr calls after it stay within the name.
    const size_t prefix = base.size() + 2;
    if (name.size() < prefix + kTemporarySuffixLength + kTemporaryEnd.size() ||
        name.front() != '.' || name.substr(1, base.size()) != base || name[prefix - 1] != '.' ||
        !name.ends_with(kTemporaryEnd)) {
        return {};
    }
    std::string_view middle = name.substr(prefix, name.size() - prefix - kTemporaryEnd.size());
    if (middle.substr(0, kTemporarySuffixLength).find_first_not_of(kTemporaryDigits) !=
        std::string_view::npos) {
        return {};
    }
    middle.remove_prefix(kTemporarySuffixLength);
    if (middle.empty()) {
        return {true, 0};
    }
    // ".<writer>": a process id, decimal, no leading zero, within 32 bits.
    constexpr std::string_view kDecimal = "0123456789";
    // One dot and at most ten digits, which cannot overflow the 64-bit sum. Refusing a leading
    // zero also keeps a parsed writer from being 0, the value that means none was named.
    if (middle.size() < 2 || middle.size() > 11 || middle[0] != '.' || middle[1] == '0' ||
        middle.substr(1).find_first_not_of(kDecimal) != std::string_view::npos) {
        return {};
    }
    unsigned long long writer = 0;
    for (const char digit : middle.substr(1)) {
        writer = writer * 10 + static_cast<unsigned>(digit - '0');
    }
    // Ten digits can still exceed 32 bits: 4294967295 passes and 4294967296 does not. The test
    // precedes the cast because unsigned long may have only 32 bits.
    if (writer > 0xffffffffULL) {
        return {};
    }
    return {true, static_cast<unsigned long>(writer)};
}

std::string KeptCopyName(const std::string& path, const std::string& suffix, int attempt) {
    std::string name;
    name.reserve(path.size() + suffix.size() + 12);
    name.append(path).append(suffix);
    // Attempt 0 is the plain name; attempt 2 on "a.txt" with suffix ".old" gives "a.txt.old.2".
    if (attempt != 0) {
        name.append(1, '.').append(std::to_string(attempt));
    }
    return name;
}

} // namespace platform
