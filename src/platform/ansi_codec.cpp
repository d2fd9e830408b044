/*
 * Converts between Windows-1252 bytes and UTF-16. Both directions share kHighControls: decoding
 * indexes it by byte, encoding searches it for the character, and values outside that range pass
 * unchanged. What has no byte comes out as "?", and AnsiHolds takes that as its test.
 */
#include "platform/ansi_codec.h"

#include "platform/utf16.h"

#include <array>

namespace platform {
namespace {

// Bytes 0x80..0x9F; the rest of the code page is Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char ToByte(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return static_cast<char>(static_cast<unsigned char>(c));
    }
    // The position gives the byte: U+2019 stands at index 18, so it becomes 0x80 + 18 = 0x92.
    for (size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == c) {
            return static_cast<char>(static_cast<unsigned char>(0x80 + i));
        }
    }
    return '?';
}

} // namespace

// A real question mark is asked for first, because ToByte's "?" otherwise means failure.
bool AnsiHolds(char16_t c) {
    return c == u'?' || ToByte(c) != '?';
}

std::u16string AnsiToUtf16(const std::string& ansi) {
    std::u16string text(ansi.size(), u'\0');
    for (size_t i = 0; i < ansi.size(); ++i) {
        const auto byte = static_cast<unsigned char>(ansi[i]);
        text[i] = byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : char16_t{byte};
    }
    return text;
}

std::string Utf16ToAnsi(const std::u16string& text) {
    std::string ansi;
    ansi.reserve(text.size());
    AppendAsAnsi(text, ansi);
    return ansi;
}

void AppendAsAnsi(std::u16string_view text, std::string& out) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // Skipping the low half keeps a pair to one "?"; a lone surrogate gets its own from
        // ToByte.
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            ++i;
            out.push_back('?');
            continue;
        }
        out.push_back(ToByte(c));
    }
}

} // namespace platform
