#pragma once

#include <string>
#include <string_view>

namespace platform {

// Windows-1252, made a bijection over all 256 byte values: the five bytes
// the code page leaves undefined map to the C1 code points of the same value,
// so any file loads and saves back byte for byte.
std::u16string AnsiToUtf16(const std::string& ansi);

// The reverse. A character the code page cannot hold becomes "?", one byte
// per character (a surrogate pair is one character), as an ANSI edit field
// does, so the result has as many bytes as the text has characters.
std::string Utf16ToAnsi(const std::u16string& text);
// The same, appended to `out` without a copy of its own.
void AppendAsAnsi(std::u16string_view text, std::string& out);

// Whether the code page holds `c` (a UTF-16 unit; a surrogate never).
bool AnsiHolds(char16_t c);

} // namespace platform
