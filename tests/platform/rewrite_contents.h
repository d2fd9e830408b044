#pragma once

// The contents the rewrite-in-place tests save over each other.
#include <string>

namespace rewrite_contents {

// A record file's worth, so that the old file is a few blocks long.
inline const std::string kOld = std::string(4600, 'o');
inline const std::string kLonger = std::string(9000, 'n');
inline const std::string kShorter = "the new content";

} // namespace rewrite_contents
