#pragma once

#include "platform/text_file.h"
#include "store/entry_table.h"

#include <array>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>

// The record file's format, each fact once: its name, its lines and how a
// row line is made and read. What a field may hold so that the file keeps
// it (store/field_rules.h) follows from these and from the reader's rules
// (platform/text_file.h: a CR ends a line, Ctrl-Z ends the content).
namespace store {

inline constexpr const char* kRecordFileName = "Password.Txt";
inline constexpr std::string_view kSeparator = "|~|";
// The separator but its last character: a text that ends so runs into the
// separator after it.
inline constexpr std::string_view kSeparatorStart = kSeparator.substr(0, kSeparator.size() - 1);
inline constexpr std::string_view kLineEnd = "\r\n";
// The last byte of a row line, after its keywords.
inline constexpr char kRowEnd = ';';
// What ends the readable content, wherever it stands.
inline constexpr char kEndOfFileMark = platform::kCtrlZ;

// The first line: whether the mask was on.
inline constexpr std::string_view kMaskedLine = "TRUE";
inline constexpr std::string_view kUnmaskedLine = "FALSE";
std::string_view FlagLine(bool masked);

// A row line holds its texts and then its keywords in the order of
// kTextCells and kLocations.
std::string_view LocationKeyword(Location location);

// Which location boxes of a row are ticked, by Location.
using LocationTicks = std::array<bool, std::size(kLocations)>;

// Appends each text of a row, in the order of kTextCells, to `out`.
using TextAppender = std::function<void(TextCell cell, std::string& out)>;

// The one encoder of a row line, its line end not included: the texts as
// `appendText` gives them, each with a separator, the ticked keywords each
// with one, and the row end. The save appends each text straight from the
// table; a test gives them from a RowLine.
void AppendRowLine(std::string& out, const LocationTicks& ticks, const TextAppender& appendText);

// What a row takes in a saved file besides its texts, its line end
// included, as the encoder writes it.
std::uint64_t RowFrameSize(const LocationTicks& ticks);

// One row as the record file holds it.
struct RowLine {
    std::string service = {};
    std::string loginName = {};
    std::string password = {};
    bool work = false;
    bool home = false;
    bool school = false;

    bool operator==(const RowLine&) const = default;
};

LocationTicks TicksOf(const RowLine& row);
RowLine ParseRowLine(std::string_view line);
// The row line the save writes for `row`, without its line end.
std::string FormatRowLine(const RowLine& row);
// The bytes `row` takes in a saved file, its line end included.
std::uint64_t SavedSize(const RowLine& row);

// The file written when the record file is missing: six lines of four
// separators each, with no flag line and no row end.
std::string DefaultRecordFile();

} // namespace store
