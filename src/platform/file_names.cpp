#include "platform/file_names.h"

#include <random>

namespace platform {
namespace {

constexpr size_t kTemporarySuffixLength = 8;
constexpr std::string_view kTemporaryDigits = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kTemporaryEnd = ".tmp";

} // namespace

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
std::string TemporaryName(const std::string& target, std::string_view separators) {
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, kTemporaryDigits.size() - 1);
    const std::string directory = DirectoryPartOf(target, separators);
    const std::string base = BaseNameOf(target, separators);
    std::string name;
    name.reserve(directory.size() + base.size() + kTemporarySuffixLength + 8);
    name.append(directory).append(1, '.').append(base).append(1, '.');
    for (size_t i = 0; i < kTemporarySuffixLength; ++i) {
        name.push_back(kTemporaryDigits[pick(generator)]);
    }
    name.append(kTemporaryEnd);
    return name;
}

bool IsTemporaryNameOf(std::string_view name, std::string_view base) {
    const size_t prefix = base.size() + 2;
    if (name.size() != prefix + kTemporarySuffixLength + kTemporaryEnd.size() ||
        name.front() != '.' || name.substr(1, base.size()) != base || name[prefix - 1] != '.' ||
        !name.ends_with(kTemporaryEnd)) {
        return false;
    }
    return name.substr(prefix, kTemporarySuffixLength).find_first_not_of(kTemporaryDigits) ==
           std::string_view::npos;
}

std::string KeptCopyName(const std::string& path, const std::string& suffix, int attempt) {
    std::string name;
    name.reserve(path.size() + suffix.size() + 12);
    name.append(path).append(suffix);
    if (attempt != 0) {
        name.append(1, '.').append(std::to_string(attempt));
    }
    return name;
}

} // namespace platform
