#pragma once

#include "store/entry_table.h"
#include "store/record_format.h"

#include <string>

namespace store {

// The first save after a failed load keeps the old file under its name with
// this added ("Password.Txt.unread", then ".unread.1", ".unread.2"...).
inline constexpr const char* kUnreadSuffix = ".unread";

// Row `row` of the table as a save would write it.
RowLine RowLineOf(const EntryTable& table, int row);

// The seven lines a save writes, from the table as it stands.
std::string FormatRecordFile(const EntryTable& table);

// Fills the table, in its first state, from the record file in the working
// directory, creating the default file when it is missing, and turns the mask
// on when the file's first line is "TRUE". A failed step raises the I/O error;
// so does (code 223) a row that would carry the saved file past the size
// bound, so that every file that loads saves back.
void LoadRecordFile(EntryTable& table);

// Writes the whole table back: the plain passwords, also when the mask is on.
// After a failed load (the table's OldFileUnread), the first save keeps the
// old file beside the new one (kUnreadSuffix). Content larger than a load
// takes is refused with code 223. A failed step raises the I/O error and
// leaves the file as it was.
void SaveRecordFile(EntryTable& table);

} // namespace store
