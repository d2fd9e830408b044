#pragma once

#include <string>
#include <string_view>

// What the file layers of every system share: the names of a save's
// temporary files and of kept copies, and the loops that find a free one.
// Each layer passes its own path separators and its own steps.
namespace platform {

inline constexpr int kTemporaryNameAttempts = 100;
inline constexpr int kKeptCopyAttempts = 1000;
// A temporary file of ours is written from its creation to its rename, a
// moment for a file of at most kTextFileSizeLimit; even on a slow medium
// (100 kB/s) that is under three minutes. One untouched for a quarter of an
// hour belongs to a save that was killed.
inline constexpr long kStaleTemporarySeconds = 15 * 60;

// The part of `path` up to and with its last separator; "" for a bare name.
std::string DirectoryPartOf(const std::string& path, std::string_view separators);
std::string BaseNameOf(const std::string& path, std::string_view separators);

// A fresh name for a temporary file beside `target`, written by the process
// `writer`: ".<base>.<8 random letters or digits>.<writer>.tmp".
std::string TemporaryName(const std::string& target, std::string_view separators,
                          unsigned long writer);

// What a bare name says of a temporary file of `base`: whether it is one, and
// the process id of its writer (0 in the names of earlier versions, which
// carry none).
struct TemporaryNameInfo {
    bool ours = false;
    unsigned long writer = 0;
};
TemporaryNameInfo ReadTemporaryName(std::string_view name, std::string_view base);

// A wildcard that matches every temporary name of `target` (and more: each
// match is read with ReadTemporaryName), for a directory search: the
// directory part, then ".<base>.*.tmp".
std::string TemporaryNamePattern(const std::string& target, std::string_view separators);

// Whether a temporary file of ours is left over from a save that cannot
// finish it: its writer is gone (`writerGone`, asked only where the name
// names one), or it is untouched for kStaleTemporarySeconds, which covers a
// process id taken again by another process.
template <typename WriterGone>
bool IsLeftOver(const TemporaryNameInfo& info, long long untouchedSeconds, WriterGone writerGone) {
    return info.ours && (untouchedSeconds >= kStaleTemporarySeconds ||
                         (info.writer != 0 && writerGone(info.writer)));
}

// `path` + `suffix`, then with ".1", ".2"... for later attempts.
std::string KeptCopyName(const std::string& path, const std::string& suffix, int attempt);

// Calls `make(name)` with fresh temporary names beside `target` until it
// returns true; false from it means the name is taken. Returns the name
// made, or "" when every attempt found its name taken.
template <typename Make>
std::string UnderFreshTemporaryName(const std::string& target, std::string_view separators,
                                    unsigned long writer, Make make) {
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        std::string name = TemporaryName(target, separators, writer);
        if (make(name)) {
            return name;
        }
    }
    return "";
}

// Calls `keep(name)` with the kept-copy names of `path` in turn until it
// returns true; false means the name is taken, and an earlier copy is
// never replaced. Returns the name, or "" when all are taken.
template <typename Keep>
std::string UnderFreshKeptName(const std::string& path, const std::string& suffix, Keep keep) {
    for (int attempt = 0; attempt < kKeptCopyAttempts; ++attempt) {
        std::string name = KeptCopyName(path, suffix, attempt);
        if (keep(name)) {
            return name;
        }
    }
    return "";
}

} // namespace platform
