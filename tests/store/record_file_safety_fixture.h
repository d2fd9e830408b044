#pragma once

#include "mask_box.h"
#include "platform/io_error.h"
#include "record_text.h"
#include "store/plain_entry_table.h"
#include "store/record_file.h"

#include <string>

// The table with the mask box's whole click, as the program has it during
// a load and after it.
class MaskingTable : public store::PlainEntryTable {
public:
    MaskingTable() {
        onMaskFlagClick = [this] {
            ClickMaskBox(*this);
        };
    }
};

// A record file holding rows, with the mask on.
inline const std::string kHeld =
    RecordText("TRUE", {"mail|~|me|~|secret|~|Home|~|;", "bank|~|you|~|hunter2|~|Work|~|;",
                        kEmptyRow, kEmptyRow, kEmptyRow, "shop|~|her|~|x|~|School|~|;"});

// The code of the I/O error that the load raised; 0 when it came through.
inline int LoadCode(store::EntryTable& table) {
    try {
        store::LoadRecordFile(table);
    } catch (const platform::IoError& e) {
        return e.Code();
    }
    return 0;
}
