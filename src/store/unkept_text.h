#pragma once

#include "store/entry_table.h"

#include <stdexcept>
#include <string_view>

namespace store {

// A save refused before anything is written, because a text would not come
// back from the file as it is: the next load would split or cut it.
class UnkeptText : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raises UnkeptText naming the text, row `row`'s `cell`, when it would not
// come back; a save asks it of each text in the order it writes them
// (rows 1 to 6, service, login name, password), so the first is named.
void RefuseUnkeptText(int row, TextCell cell, std::string_view text);

} // namespace store
