#include "forms/password_mask.h"

namespace forms {

using store::EntryTable;
using store::kMaskFalse;
using store::kMaskTrue;

void EncryptClick(EntryTable& table) {
    const bool ticked = table.MaskFlag();
    if (ticked && table.MaskFromFile() != kMaskTrue) {
        if (table.MaskFromFile() == kMaskFalse) {
            table.CapturePlainPasswords();
        }
        table.MaskPasswordFields();
    }
    if (!ticked && table.MaskFromFile() != kMaskTrue) {
        table.RestorePlainPasswords();
    }
    // Only the load's own tick finds the mark; the load captures and masks
    // right afterwards itself.
    if (table.MaskFromFile() == kMaskTrue) {
        table.SetMaskFromFile(kMaskFalse);
    }
}

void PasswordMouseMove(EntryTable& table, int row) {
    if (table.MaskFlag()) {
        table.SetPasswordText(row, table.PlainPassword(row));
    }
}

void FormMouseMove(EntryTable& table) {
    if (table.MaskFlag()) {
        table.MaskPasswordFields();
    }
}

} // namespace forms
