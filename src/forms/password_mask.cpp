#include "forms/password_mask.h"

namespace forms {

void EncryptClick(store::EntryTable& table) {
    const bool ticked = table.MaskFlag();
    if (ticked && table.MaskFromFile() != store::kMaskTrue) {
        if (table.MaskFromFile() == store::kMaskFalse) {
            table.CapturePlainPasswords();
        }
        table.MaskPasswordFields();
    }
    if (!ticked && table.MaskFromFile() != store::kMaskTrue) {
        table.RestorePlainPasswords();
    }
    // Only the load's own tick finds the mark; the load captures and masks
    // right afterwards itself.
    if (table.MaskFromFile() == store::kMaskTrue) {
        table.SetMaskFromFile(store::kMaskFalse);
    }
}

void PasswordMouseMove(store::EntryTable& table, int row) {
    if (table.MaskFlag()) {
        table.SetPasswordText(row, table.PlainPassword(row));
    }
}

void FormMouseMove(store::EntryTable& table) {
    if (table.MaskFlag()) {
        table.MaskPasswordFields();
    }
}

} // namespace forms
