/*
 * Turns a row into its line in the record file and back, and tells beforehand how many bytes that
 * line takes. Writing goes through AppendRowLine: FormatRowLine feeds it a RowLine's texts, and
 * RowFrameSize runs it with no texts to learn the fixed cost, to which SavedSize adds the text
 * lengths. A change to the encoder therefore carries over to the sizes, but ParseRowLine spells
 * out the field and keyword order itself and must be changed along with it.
 */
#include "store/record_format.h"

namespace store {
namespace {

// The value of each Location is its place in LocationTicks, so it must stay below the array's
// size.
size_t IndexOf(Location location) {
    return static_cast<size_t>(location);
}

// Splits the next field off the front of `rest`. Without a separator the
// field is empty and so is every later one, since `rest` is then spent.
std::string_view SplitField(std::string_view& rest) {
    // The first match wins: the text "a|~" and its separator make "a|~|~|", which splits into "a"
    // and a rest of "~|".
    const size_t at = rest.find(kSeparator);
    if (at == std::string_view::npos) {
        rest = {};
        return {};
    }
    const std::string_view field = rest.substr(0, at);
    rest.remove_prefix(at + kSeparator.size());
    return field;
}

const std::string& TextOf(const RowLine& row, TextCell cell) {
    switch (cell) {
    case TextCell::Service:
        return row.service;
    case TextCell::LoginName:
        return row.loginName;
    case TextCell::Password:
        break;
    }
    return row.password;
}

} // namespace

std::string_view FlagLine(bool masked) {
    return masked ? kMaskedLine : kUnmaskedLine;
}

std::string_view LocationKeyword(Location location) {
    switch (location) {
    case Location::Work:
        return "Work";
    case Location::Home:
        return "Home";
    case Location::School:
        break;
    }
    return "School";
}

void AppendRowLine(std::string& out, const LocationTicks& ticks, const TextAppender& appendText) {
    for (const TextCell cell : kTextCells) {
        appendText(cell, out);
        out.append(kSeparator);
    }
    for (const Location location : kLocations) {
        if (ticks[IndexOf(location)]) {
            out.append(LocationKeyword(location)).append(kSeparator);
        }
    }
    out.push_back(kRowEnd);
}

// With no ticks a row costs 12 bytes: three separators of 3, the row end and the 2-byte line end.
// A tick on Work adds 4 letters and a separator, making 19.
std::uint64_t RowFrameSize(const LocationTicks& ticks) {
    // Measured on the encoder itself, once for each set of ticks.
    constexpr size_t kSets = size_t{1} << std::size(kLocations);
    static const auto sizes = [] {
        std::array<std::uint64_t, kSets> measured{};
        for (size_t bits = 0; bits < kSets; ++bits) {
            LocationTicks set{};
            for (size_t i = 0; i < set.size(); ++i) {
                set[i] = (bits >> i & 1) != 0;
            }
            std::string frame;
            AppendRowLine(frame, set, [](TextCell, std::string&) {});
            measured[bits] = frame.size() + kLineEnd.size();
        }
        return measured;
    }();
    // Bit i must stand for ticks[i] here as it does where the sizes are filled in, or the wrong
    // size is picked.
    size_t bits = 0;
    for (size_t i = 0; i < ticks.size(); ++i) {
        bits |= static_cast<size_t>(ticks[i]) << i;
    }
    return sizes[bits];
}

LocationTicks TicksOf(const RowLine& row) {
    LocationTicks ticks{};
    ticks[IndexOf(Location::Work)] = row.work;
    ticks[IndexOf(Location::Home)] = row.home;
    ticks[IndexOf(Location::School)] = row.school;
    return ticks;
}

// Keywords count only in their written order: "Home|~|Work|~|" after the texts ticks Home alone.
// The row end needs no check, since no separator follows it and SplitField then gives an empty
// field, which matches no keyword.
RowLine ParseRowLine(std::string_view line) {
    const std::string_view work = LocationKeyword(Location::Work);
    const std::string_view home = LocationKeyword(Location::Home);
    const std::string_view school = LocationKeyword(Location::School);
    RowLine row;
    std::string_view rest = line;
    row.service = SplitField(rest);
    row.loginName = SplitField(rest);
    row.password = SplitField(rest);
    const std::string_view first = SplitField(rest);
    if (first == school) {
        row.school = true;
    } else if (first == home) {
        row.home = true;
        row.school = SplitField(rest) == school;
    } else if (first == work) {
        row.work = true;
        const std::string_view second = SplitField(rest);
        if (second == home) {
            row.home = true;
            row.school = SplitField(rest) == school;
        } else {
            row.school = second == school;
        }
    }
    return row;
}

std::string FormatRowLine(const RowLine& row) {
    std::string line;
    // SavedSize counts the line end too, so this is two bytes more than the line needs.
    line.reserve(static_cast<size_t>(SavedSize(row)));
    AppendRowLine(line, TicksOf(row),
                  [&row](TextCell cell, std::string& out) { out.append(TextOf(row, cell)); });
    return line;
}

std::uint64_t SavedSize(const RowLine& row) {
    std::uint64_t size = RowFrameSize(TicksOf(row));
    for (const TextCell cell : kTextCells) {
        size += TextOf(row, cell).size();
    }
    return size;
}

std::string DefaultRecordFile() {
    // One separator more than a row line's texts end in.
    std::string line;
    // The "<=" gives the fourth separator: 12 bytes a line, 14 with its line end.
    for (size_t i = 0; i <= std::size(kTextCells); ++i) {
        line.append(kSeparator);
    }
    std::string content;
    for (int row = kFirstRow; row <= kLastRow; ++row) {
        content.append(line).append(kLineEnd);
    }
    return content;
}

} // namespace store
