#pragma once

#include "store/entry_table.h"

#include <stdexcept>

namespace store {

// A save refused before anything is written, because a text would not come
// back from the file as it is: the next load would split or cut it.
class UnkeptText : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raises UnkeptText naming the first such text (rows 1 to 6, service, login
// name, password); returns when every text would come back.
void RefuseTextsTheFileCannotKeep(const EntryTable& table);

} // namespace store
