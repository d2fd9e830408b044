#include "store/record_file.h"

#include "platform/io_error.h"
#include "platform/text_file.h"
#include "store/unkept_text.h"

#include <array>
#include <cstdint>

namespace store {
namespace {

// Loading ticks boxes but never unticks one.
void FillRow(EntryTable& table, int row, RowLine line) {
    table.SetService(row, std::move(line.service));
    table.SetLoginName(row, std::move(line.loginName));
    table.SetPasswordText(row, std::move(line.password));
    const LocationTicks ticks = TicksOf(line);
    for (const Location location : kLocations) {
        if (ticks[static_cast<size_t>(location)]) {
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

LocationTicks TicksOf(const EntryTable& table, int row) {
    LocationTicks ticks{};
    for (const Location location : kLocations) {
        ticks[static_cast<size_t>(location)] = table.LocationFlag(row, location);
    }
    return ticks;
}

} // namespace

RowLine RowLineOf(const EntryTable& table, int row) {
    return {table.Service(row),
            table.LoginName(row),
            table.PasswordText(row),
            table.LocationFlag(row, Location::Work),
            table.LocationFlag(row, Location::Home),
            table.LocationFlag(row, Location::School)};
}

namespace {

// The content is built in one pass, each text appended by the table
// straight into a buffer reserved at the file's size: at the bound a save
// moves 16 MiB, and each further copy (a text taken out of the table, a
// regrowth) costs fresh pages as dear as the write itself. A save checks
// each text where it has just been appended, while it is still in the
// cache, rather than fetching it once more.
std::string BuildRecordFile(const EntryTable& table, bool refuseUnkept) {
    const std::string_view flag = FlagLine(table.MaskFlag());
    std::array<LocationTicks, kLastRow> ticks;
    std::uint64_t size = flag.size() + kLineEnd.size();
    for (int row = kFirstRow; row <= kLastRow; ++row) {
        LocationTicks& rowTicks = ticks[static_cast<size_t>(row - kFirstRow)];
        rowTicks = TicksOf(table, row);
        size += RowFrameSize(rowTicks);
        for (const TextCell cell : kTextCells) {
            size += table.TextSizeBound(row, cell);
        }
    }
    std::string content;
    content.reserve(static_cast<size_t>(size));
    content.append(flag).append(kLineEnd);
    for (int row = kFirstRow; row <= kLastRow; ++row) {
        AppendRowLine(content, ticks[static_cast<size_t>(row - kFirstRow)],
                      [&](TextCell cell, std::string& out) {
                          const size_t start = out.size();
                          table.AppendText(row, cell, out);
                          if (refuseUnkept) {
                              RefuseUnkeptText(row, cell, std::string_view(out).substr(start));
                          }
                      });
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
            throw platform::IoError(platform::kFileNotFoundCode);
        }
    }
    MarkReset markReset(table);
    if (file.ReadLine() == kMaskedLine) {
        table.SetMaskFromFile(kMaskTrue);
    }
    // A file loads only when the table it gives saves back: what a save
    // writes can exceed what it read by the line ends and separators it
    // adds, so the rows are counted as the save would write them, and the
    // first that would carry the saved file past the bound ends the load
    // there, as a failed read would.
    // Rows not yet read count as empty ones, the least they will take.
    const std::uint64_t emptyRow = SavedSize(RowLine{});
    std::uint64_t saved =
        FlagLine(table.MaskFromFile() == kMaskTrue).size() + kLineEnd.size() + emptyRow * kLastRow;
    for (int row = kFirstRow; row <= kLastRow; ++row) {
        RowLine line = ParseRowLine(file.ReadLine());
        saved += SavedSize(line) - emptyRow;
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
