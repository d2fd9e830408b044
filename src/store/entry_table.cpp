/*
 * Builds the shared table behaviour on the virtual getters and setters: default text access for a
 * save, and moving password texts to and from the plain slots. Masking overwrites the texts, so a
 * later restore works only if the slots were captured first.
 */
#include "store/entry_table.h"

#include <cassert>

namespace store {
namespace {

// Rows count from 1 and slots from 0, so row 6 maps to slot 5.
size_t Index(int row) {
    assert(row >= kFirstRow && row <= kLastRow);
    return static_cast<size_t>(row - kFirstRow);
}

std::string TextOf(const EntryTable& table, int row, TextCell cell) {
    switch (cell) {
    case TextCell::Service:
        return table.Service(row);
    case TextCell::LoginName:
        return table.LoginName(row);
    case TextCell::Password:
        break;
    }
    return table.PasswordText(row);
}

} // namespace

void EntryTable::AppendText(int row, TextCell cell, std::string& out) const {
    out.append(TextOf(*this, row, cell));
}

size_t EntryTable::TextSizeBound(int row, TextCell cell) const {
    return TextOf(*this, row, cell).size();
}

const std::string& EntryTable::PlainPassword(int row) const {
    return plainPasswords_[Index(row)];
}

void EntryTable::SetPlainPassword(int row, std::string text) {
    plainPasswords_[Index(row)] = std::move(text);
}

void EntryTable::CapturePlainPasswords() {
    for (int row = kFirstRow; row <= kLastRow; ++row) {
        SetPlainPassword(row, PasswordText(row));
    }
}

void EntryTable::RestorePlainPasswords() {
    for (int row = kFirstRow; row <= kLastRow; ++row) {
        SetPasswordText(row, PlainPassword(row));
    }
}

// A text of size 5 becomes "*****" and an empty one stays empty. Capturing after this would store
// the asterisks.
void EntryTable::MaskPasswordFields() {
    for (int row = kFirstRow; row <= kLastRow; ++row) {
        SetPasswordText(row, std::string(PasswordText(row).size(), '*'));
    }
}

} // namespace store
