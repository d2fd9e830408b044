#include "store/record_file.h"

#include "platform/io_error.h"
#include "platform/text_file.h"
#include "store/unkept_text.h"

#include <array>
#include <cstdint>

namespace store {
namespace {

constexpr std::string_view kSeparator = "|~|";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kWork = "Work";
constexpr std::string_view kHome = "Home";
constexpr std::string_view kSchool = "School";

// Splits the next field off the front of `rest`. Without a separator the
// field is empty and so is every later one, since `rest` is then spent.
std::string_view SplitField(std::string_view& rest) {
    const size_t at = rest.find(kSeparator);
    if (at == std::string_view::npos) {
        rest = {};
        return {};
    }
    const std::string_view field = rest.substr(0, at);
    rest.remove_prefix(at + kSeparator.size());
    return field;
}

// Loading ticks boxes but never unticks one.
void FillRow(EntryTable& table, int row, RowLine line) {
    table.SetService(row, std::move(line.service));
    table.SetLoginName(row, std::move(line.loginName));
    table.SetPasswordText(row, std::move(line.password));
    const std::pair<bool, Location> flags[] = {
        {line.work, Location::Work}, {line.home, Location::Home}, {line.school, Location::School}};
    for (const auto& [ticked, location] : flags) {
        if (ticked) {
            table.SetLocationFlag(row, location, true);
        }
    }
}

// A load that stops after a "TRUE" first line must not leave the table
// marked: the next tick would then neither capture nor mask, and slots that
// were never captured would reach the fields and the file.
class MarkReset {
public:
    explicit MarkReset(EntryTable& table) : table_(table) {}
    ~MarkReset() {
        if (!done_) {
            table_.SetMaskFromFile(kMaskFalse);
        }
    }
    MarkReset(const MarkReset&) = delete;
    MarkReset& operator=(const MarkReset&) = delete;
    void Done() { done_ = true; }

private:
    EntryTable& table_;
    bool done_ = false;
};

constexpr size_t kEmptyRowSize = 12; // "|~||~||~|;" and CR LF

// The bytes that `row` takes in a saved file, its line end included.
std::uint64_t SavedSize(const RowLine& row) {
    std::uint64_t size =
        kEmptyRowSize + row.service.size() + row.loginName.size() + row.password.size();
    const std::pair<bool, std::string_view> keywords[] = {
        {row.work, kWork}, {row.home, kHome}, {row.school, kSchool}};
    for (const auto& [ticked, keyword] : keywords) {
        if (ticked) {
            size += keyword.size() + kSeparator.size();
        }
    }
    return size;
}

// Appends the row's ticked keywords and the ";" that ends its line.
void AppendFlags(std::string& out, const RowLine& row) {
    const std::pair<bool, std::string_view> keywords[] = {
        {row.work, kWork}, {row.home, kHome}, {row.school, kSchool}};
    for (const auto& [ticked, keyword] : keywords) {
        if (ticked) {
            out.append(keyword).append(kSeparator);
        }
    }
    out.push_back(';');
}

// Appends the row line, without its line end.
void AppendRowLine(std::string& out, const RowLine& row) {
    for (const std::string* text : {&row.service, &row.loginName, &row.password}) {
        out.append(*text).append(kSeparator);
    }
    AppendFlags(out, row);
}

} // namespace

std::string DefaultRecordFile() {
    std::string content;
    for (int line = 0; line < 6; ++line) {
        content += "|~||~||~||~|";
        content += kLineEnd;
    }
    return content;
}

RowLine ParseRowLine(std::string_view line) {
    RowLine row;
    std::string_view rest = line;
    row.service = SplitField(rest);
    row.loginName = SplitField(rest);
    row.password = SplitField(rest);
    const std::string_view first = SplitField(rest);
    if (first == kSchool) {
        row.school = true;
    } else if (first == kHome) {
        row.home = true;
        row.school = SplitField(rest) == kSchool;
    } else if (first == kWork) {
        row.work = true;
        const std::string_view second = SplitField(rest);
        if (second == kHome) {
            row.home = true;
            row.school = SplitField(rest) == kSchool;
        } else {
            row.school = second == kSchool;
        }
    }
    return row;
}

RowLine RowLineOf(const EntryTable& table, int row) {
    return {table.Service(row),
            table.LoginName(row),
            table.PasswordText(row),
            table.LocationFlag(row, Location::Work),
            table.LocationFlag(row, Location::Home),
            table.LocationFlag(row, Location::School)};
}

std::string FormatRowLine(const RowLine& row) {
    std::string line;
    line.reserve(static_cast<size_t>(SavedSize(row) - kLineEnd.size()));
    AppendRowLine(line, row);
    return line;
}

namespace {

constexpr TextCell kTextCells[] = {TextCell::Service, TextCell::LoginName, TextCell::Password};

// The content is built in one pass, each text appended by the table
// straight into a buffer reserved at the file's size: at the bound a save
// moves 16 MiB, and each further copy (a text taken out of the table, a
// regrowth) costs fresh pages as dear as the write itself. A save checks
// each text where it has just been appended, while it is still in the
// cache, rather than fetching it once more.
std::string BuildRecordFile(const EntryTable& table, bool refuseUnkept) {
    const std::string_view flag = table.MaskFlag() ? "TRUE" : "FALSE";
    // The rows' flags, their texts left empty.
    std::array<RowLine, kLastRow> flags;
    std::uint64_t size = flag.size() + kLineEnd.size();
    for (int row = kFirstRow; row <= kLastRow; ++row) {
        RowLine& line = flags[static_cast<size_t>(row - kFirstRow)];
        line.work = table.LocationFlag(row, Location::Work);
        line.home = table.LocationFlag(row, Location::Home);
        line.school = table.LocationFlag(row, Location::School);
        size += SavedSize(line);
        for (const TextCell cell : kTextCells) {
            size += table.TextSizeBound(row, cell);
        }
    }
    std::string content;
    content.reserve(static_cast<size_t>(size));
    content.append(flag).append(kLineEnd);
    for (int row = kFirstRow; row <= kLastRow; ++row) {
        for (const TextCell cell : kTextCells) {
            const size_t start = content.size();
            table.AppendText(row, cell, content);
            if (refuseUnkept) {
                RefuseUnkeptText(row, cell, std::string_view(content).substr(start));
            }
            content.append(kSeparator);
        }
        AppendFlags(content, flags[static_cast<size_t>(row - kFirstRow)]);
        content.append(kLineEnd);
    }
    return content;
}

} // namespace

std::string FormatRecordFile(const EntryTable& table) {
    return BuildRecordFile(table, false);
}

void LoadRecordFile(EntryTable& table) {
    table.SetOldFileUnread(true);
    table.SetMaskFromFile(kMaskFalse);
    platform::TextFileReader file;
    if (!file.OpenExisting(kRecordFileName)) {
        platform::CreateTextFile(kRecordFileName, DefaultRecordFile());
        if (!file.OpenExisting(kRecordFileName)) {
            // Gone again between the creation and the reopening.
            throw platform::IoError(2);
        }
    }
    MarkReset markReset(table);
    if (file.ReadLine() == "TRUE") {
        table.SetMaskFromFile(kMaskTrue);
    }
    // A file loads only when the table it gives saves back: what a save
    // writes can exceed what it read by the line ends and separators it
    // adds, so the rows are counted as the save would write them, and the
    // first that would carry the saved file past the bound ends the load
    // there, as a failed read would.
    std::uint64_t saved = (table.MaskFromFile() == kMaskTrue ? 6 : 7) + kEmptyRowSize * kLastRow;
    for (int row = kFirstRow; row <= kLastRow; ++row) {
        RowLine line = ParseRowLine(file.ReadLine());
        saved += SavedSize(line) - kEmptyRowSize;
        if (saved > platform::kTextFileSizeLimit) {
            throw platform::IoError(platform::kFileTooLargeCode);
        }
        FillRow(table, row, std::move(line));
    }
    if (table.MaskFromFile() == kMaskTrue) {
        table.SetMaskFlag(true);
        table.CapturePlainPasswords();
        table.MaskPasswordFields();
    }
    markReset.Done();
    file.Close();
    table.SetOldFileUnread(false);
    // What saves of earlier runs left when they were killed holds
    // passwords: a start removes it at once where its writer is gone.
    platform::RemoveLeftoverTemporaries(kRecordFileName);
}

void SaveRecordFile(EntryTable& table) {
    if (table.MaskFlag()) {
        table.RestorePlainPasswords();
    }
    // What the next load would not give back is refused before anything
    // is written: the file stays as it was.
    const std::string content = BuildRecordFile(table, true);
    // A file that the next start would refuse is not written; every file
    // that a load takes passes.
    if (content.size() > platform::kTextFileSizeLimit) {
        throw platform::IoError(platform::kFileTooLargeCode);
    }
    if (table.OldFileUnread()) {
        platform::KeepOldFile(kRecordFileName, kUnreadSuffix);
        table.SetOldFileUnread(false);
    }
    platform::ReplaceTextFile(kRecordFileName, content);
}

} // namespace store
