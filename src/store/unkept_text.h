#pragma once

#include "store/entry_table.h"
#include "store/field_rules.h"

#include <exception>
#include <string_view>

namespace store {

// A save refused before anything is written, because a text would not come
// back from the file as it is: the next load would split or cut it. It says
// which text and why; forms words it for the error box.
class UnkeptText : public std::exception {
public:
    UnkeptText(int row, TextCell cell, Unkept why) : row_(row), cell_(cell), why_(why) {}

    int Row() const noexcept { return row_; }
    TextCell Cell() const noexcept { return cell_; }
    Unkept Why() const noexcept { return why_; }
    const char* what() const noexcept override { return "store::UnkeptText"; }

private:
    int row_;
    TextCell cell_;
    Unkept why_;
};

// Raises UnkeptText naming the text, row `row`'s `cell`, when it would not
// come back; a save asks it of each text in the order it writes them
// (rows 1 to 6, service, login name, password), so the first is named.
void RefuseUnkeptText(int row, TextCell cell, std::string_view text);

} // namespace store
