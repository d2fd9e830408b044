#include "store/field_rules.h"

#include "platform/ansi_codec.h"
#include "platform/utf16.h"
#include "store/record_format.h"

#include <string>

namespace store {
namespace {

// The separator as the toolkits hand texts over.
const std::u16string kWideSeparator(kSeparator.begin(), kSeparator.end());

// Counts what an edit may not add. Loaded texts can hold a lone LF (and a
// text set from code anything at all): what an edit leaves of them stays.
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
            if (platform::IsHighSurrogate(c) && i + 1 < text.size() &&
                platform::IsLowSurrogate(text[i + 1])) {
                whole = platform::CodePointOf(c, text[i + 1]);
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

// What an edit put in: the part of `after` between what it shares with
// `before` at the start and at the end. A count would let a character
// through that replaces one of its kind (a CR typed over a loaded LF). A
// surrogate pair is never split, so a character is judged whole.
std::u16string_view Added(std::u16string_view before, std::u16string_view after) {
    size_t start = 0;
    while (start < before.size() && start < after.size() && before[start] == after[start]) {
        ++start;
    }
    if (start > 0 && platform::IsHighSurrogate(after[start - 1])) {
        --start;
    }
    size_t end = 0;
    while (end < before.size() - start && end < after.size() - start &&
           before[before.size() - 1 - end] == after[after.size() - 1 - end]) {
        ++end;
    }
    if (end > 0 && platform::IsLowSurrogate(after[after.size() - end])) {
        --end;
    }
    return after.substr(start, after.size() - start - end);
}

} // namespace

std::optional<Refusal> RefuseEdit(std::u16string_view before, std::u16string_view after) {
    if (before == after) {
        return std::nullopt;
    }
    const Tally added = Count(Added(before, after));
    if (added.unheld > 0) {
        return Refusal{Refusal::Kind::Character, added.firstUnheld};
    }
    if (added.lineBreaks > 0) {
        return Refusal{Refusal::Kind::LineBreak};
    }
    if (added.endMarks > 0) {
        return Refusal{Refusal::Kind::EndOfFileMark};
    }
    // A separator can also be made by a deletion ("|~x|" to "|~|").
    if (Count(after).separators > Count(before).separators) {
        return Refusal{Refusal::Kind::Separator};
    }
    return std::nullopt;
}

bool EndsInSeparatorStart(std::string_view ansi) {
    return ansi.size() >= kSeparatorStart.size() &&
           ansi.substr(ansi.size() - kSeparatorStart.size()) == kSeparatorStart;
}

std::optional<Unkept> WhyNotKept(std::string_view ansi) {
    // One byte sought at a time runs at memchr's speed, ten times that of a
    // search for any of several: a save of the largest file should cost
    // little more than its write.
    if (ansi.find(platform::kCr) != std::string_view::npos) {
        return Unkept::LineBreak;
    }
    if (ansi.find(kEndOfFileMark) != std::string_view::npos) {
        return Unkept::EndOfFileMark;
    }
    for (size_t at = ansi.find(kSeparator.front()); at != std::string_view::npos;
         at = ansi.find(kSeparator.front(), at + 1)) {
        if (ansi.compare(at, kSeparator.size(), kSeparator) == 0) {
            return Unkept::Separator;
        }
    }
    if (EndsInSeparatorStart(ansi)) {
        return Unkept::SeparatorStart;
    }
    return std::nullopt;
}

} // namespace store
