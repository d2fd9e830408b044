/*
 * Keeps the six rows in an array and serves each getter and setter through At, which turns a row
 * number into an array position. A save's text calls go through Text, which hands out a reference,
 * so appending or measuring makes no temporary copy. The mask flag stands apart from the rows and
 * reports its changes through a callback.
 */
#include "store/plain_entry_table.h"

#include <cassert>

namespace store {

PlainEntryTable::Row& PlainEntryTable::At(int row) {
    assert(row >= kFirstRow && row <= kLastRow);
    return rows_[static_cast<size_t>(row - kFirstRow)];
}

const PlainEntryTable::Row& PlainEntryTable::At(int row) const {
    assert(row >= kFirstRow && row <= kLastRow);
    return rows_[static_cast<size_t>(row - kFirstRow)];
}

std::string PlainEntryTable::Service(int row) const {
    return At(row).service;
}
void PlainEntryTable::SetService(int row, std::string text) {
    At(row).service = std::move(text);
}
std::string PlainEntryTable::LoginName(int row) const {
    return At(row).loginName;
}
void PlainEntryTable::SetLoginName(int row, std::string text) {
    At(row).loginName = std::move(text);
}
std::string PlainEntryTable::PasswordText(int row) const {
    return At(row).password;
}
void PlainEntryTable::SetPasswordText(int row, std::string text) {
    At(row).password = std::move(text);
}

// The reference points into the row itself, so a later setter call on the same cell changes what
// it shows.
const std::string& PlainEntryTable::Text(int row, TextCell cell) const {
    const Row& line = At(row);
    switch (cell) {
    case TextCell::Service:
        return line.service;
    case TextCell::LoginName:
        return line.loginName;
    case TextCell::Password:
        break;
    }
    return line.password;
}

void PlainEntryTable::AppendText(int row, TextCell cell, std::string& out) const {
    out.append(Text(row, cell));
}

size_t PlainEntryTable::TextSizeBound(int row, TextCell cell) const {
    return Text(row, cell).size();
}

bool PlainEntryTable::LocationFlag(int row, Location location) const {
    // The enumerator's value is the index: Work 0, Home 1, School 2. A new location needs a larger
    // array.
    return At(row).locations[static_cast<size_t>(location)];
}

void PlainEntryTable::SetLocationFlag(int row, Location location, bool ticked) {
    At(row).locations[static_cast<size_t>(location)] = ticked;
}

void PlainEntryTable::SetMaskFlag(bool ticked) {
    // The flag is stored before the callback runs, so a handler that sets the same state again
    // returns here instead of recursing.
    if (ticked == maskFlag_) {
        return;
    }
    maskFlag_ = ticked;
    // Calling an empty std::function would throw, so a table without a handler just changes state.
    if (onMaskFlagClick) {
        onMaskFlagClick();
    }
}

} // namespace store
