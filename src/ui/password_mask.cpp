// The password mask: what the Mask Passwords box and the pointer do to the
// password fields. Nothing is enciphered; only what the fields show changes.
#include "ui/controls.h"
#include "ui/main_window.h"

namespace ui {

void TPassword::EncryptClick() {
    const bool ticked = MaskFlag();
    if (ticked && MaskFromFile() != store::kMaskTrue) {
        if (MaskFromFile() == store::kMaskFalse) {
            CapturePlainPasswords();
        }
        MaskPasswordFields();
    }
    if (!ticked && MaskFromFile() != store::kMaskTrue) {
        RestorePlainPasswords();
    }
    // Only the load's own tick finds the mark; the load captures and masks
    // right afterwards itself.
    if (MaskFromFile() == store::kMaskTrue) {
        SetMaskFromFile(store::kMaskFalse);
    }
}

void TPassword::PasswordMouseMove(int row) {
    if (MaskFlag()) {
        SetPasswordText(row, PlainPassword(row));
    }
}

void TPassword::FormMouseMove() {
    if (MaskFlag()) {
        MaskPasswordFields();
    }
}

} // namespace ui
