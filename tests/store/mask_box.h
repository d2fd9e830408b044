#pragma once

#include "store/entry_table.h"

// What the record file relies on of the Mask Passwords box's click handler,
// standing in for the window's own (the forms tests load with that one):
// the load's own tick finds the load's mark and drops it, for
// the load captures and masks right afterwards itself; any other tick hides
// the passwords behind asterisks and an untick puts them back.
inline void ClickMaskBox(store::EntryTable& table) {
    if (table.MaskFromFile() == store::kMaskTrue) {
        table.SetMaskFromFile(store::kMaskFalse);
    } else if (table.MaskFlag()) {
        table.CapturePlainPasswords();
        table.MaskPasswordFields();
    } else {
        table.RestorePlainPasswords();
    }
}
