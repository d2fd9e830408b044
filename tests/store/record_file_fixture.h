#pragma once

#include "mask_box.h"
#include "record_text.h"
#include "store/plain_entry_table.h"
#include "store/record_file.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <string>

inline const std::string kClearedFile =
    RecordText("FALSE", {kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow});

// The table as the running program has it: ticking the mask flag runs the
// mask box's click, whose only effect during a load is to drop the mark
// that the load set.
class Table : public store::PlainEntryTable {
public:
    Table() {
        onMaskFlagClick = [this] {
            ++clicks;
            ClickMaskBox(*this);
        };
    }
    int clicks = 0;
};

inline bool AllRowsEmpty(const store::PlainEntryTable& t) {
    for (int row = 1; row <= 6; ++row) {
        if (!(store::RowLineOf(t, row) == store::RowLine{}) || !t.PlainPassword(row).empty()) {
            return false;
        }
    }
    return true;
}

class RecordFileTest : public ::testing::Test {
protected:
    TempWorkDir dir;
    Table table;

    void Load(const std::string& bytes) {
        WriteFileBytes("Password.Txt", bytes);
        store::LoadRecordFile(table);
    }
};
