#pragma once

#include <string>
#include <vector>

// Record-file bytes for fixtures: a flag line and row lines, each with CR LF.
inline const std::string kCrLf = "\r\n";
inline const std::string kEmptyRow = "|~||~||~|;";

inline std::string RecordText(const std::string& flag, const std::vector<std::string>& rows) {
    std::string content = flag + kCrLf;
    for (const auto& row : rows) {
        content += row + kCrLf;
    }
    return content;
}
