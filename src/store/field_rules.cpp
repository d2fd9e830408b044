#include "store/field_rules.h"

#include "platform/ansi_codec.h"
#include "store/record_format.h"

#include <cstdio>

namespace store {
namespace {

// The separator as the toolkits hand texts over.
const std::u16string kWideSeparator(kSeparator.begin(), kSeparator.end());

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Counts what an edit may not add. Loaded texts can hold a lone LF (and a
// text set from code anything at all), so only an increase is refused.
struct Tally {
    size_t unheld = 0;
    size_t lineBreaks = 0;
    size_t endMarks = 0;
    size_t separators = 0;
    char32_t firstUnheld = 0;
};

Tally Count(std::u16string_view text) {
    Tally tally;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == platform::kCr || c == platform::kLf) {
            ++tally.lineBreaks;
        } else if (c == kEndOfFileMark) {
            ++tally.endMarks;
        } else if (!platform::AnsiHolds(c)) {
            char32_t whole = c;
            if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
                whole = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) +
                        (static_cast<char32_t>(text[i + 1]) - 0xDC00);
                ++i;
            }
            if (tally.unheld++ == 0) {
                tally.firstUnheld = whole;
            }
        }
        // Overlapping, as a load would find one in "|~|~|" wherever it starts.
        if (c == kWideSeparator.front() &&
            text.substr(i, kWideSeparator.size()) == kWideSeparator) {
            ++tally.separators;
        }
    }
    return tally;
}

void AppendCodePoint(std::u16string& out, char32_t c) {
    if (c >= 0x10000) {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(c));
    }
}

std::u16string Ascii(const char* text) {
    std::u16string out;
    for (; *text != '\0'; ++text) {
        out.push_back(static_cast<char16_t>(*text));
    }
    return out;
}

} // namespace

std::optional<Refusal> RefuseEdit(std::u16string_view before, std::u16string_view after) {
    if (before == after) {
        return std::nullopt;
    }
    const Tally was = Count(before);
    const Tally is = Count(after);
    if (is.unheld > was.unheld) {
        return Refusal{Refusal::Kind::Character, is.firstUnheld};
    }
    if (is.lineBreaks > was.lineBreaks) {
        return Refusal{Refusal::Kind::LineBreak};
    }
    if (is.endMarks > was.endMarks) {
        return Refusal{Refusal::Kind::EndOfFileMark};
    }
    if (is.separators > was.separators) {
        return Refusal{Refusal::Kind::Separator};
    }
    return std::nullopt;
}

std::u16string RefusalTip(const Refusal& refusal, bool secret) {
    switch (refusal.kind) {
    case Refusal::Kind::Character: {
        if (secret) {
            return u"This character cannot be kept: Password.Txt holds only Western European "
                   u"(Windows-1252) characters.";
        }
        std::u16string tip = u"\"";
        AppendCodePoint(tip, refusal.character);
        char code[16];
        std::snprintf(code, sizeof code, "\" (U+%04X)", static_cast<unsigned>(refusal.character));
        return tip + Ascii(code) +
               u" cannot be kept: Password.Txt holds only Western European (Windows-1252) "
               u"characters.";
    }
    case Refusal::Kind::LineBreak:
        return u"A line break cannot be kept: each field holds one line.";
    case Refusal::Kind::EndOfFileMark:
        return u"Ctrl+Z cannot be kept: Password.Txt would end there.";
    case Refusal::Kind::Separator:
        break;
    }
    return u"\"|~|\" cannot be kept: Password.Txt separates its fields with it.";
}

bool EndsInSeparatorStart(std::string_view ansi) {
    // The separator but its last character.
    const std::string_view start = kSeparator.substr(0, kSeparator.size() - 1);
    return ansi.size() >= start.size() && ansi.substr(ansi.size() - start.size()) == start;
}

std::optional<std::string> WhyNotKept(std::string_view ansi) {
    // One byte sought at a time runs at memchr's speed, ten times that of a
    // search for any of several: a save of the largest file should cost
    // little more than its write.
    if (ansi.find(platform::kCr) != std::string_view::npos) {
        return "holds a line break";
    }
    if (ansi.find(kEndOfFileMark) != std::string_view::npos) {
        return "holds Ctrl+Z";
    }
    for (size_t at = ansi.find(kSeparator.front()); at != std::string_view::npos;
         at = ansi.find(kSeparator.front(), at + 1)) {
        if (ansi.compare(at, kSeparator.size(), kSeparator) == 0) {
            return "holds \"|~|\"";
        }
    }
    if (EndsInSeparatorStart(ansi)) {
        return "ends in \"|~\"";
    }
    return std::nullopt;
}

} // namespace store
