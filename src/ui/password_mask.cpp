// The password mask's handlers, bound to store's one copy of their logic.
#include "store/password_mask.h"

#include "ui/main_window.h"

namespace ui {

void TPassword::EncryptClick() {
    store::EncryptClick(*this);
}

void TPassword::PasswordMouseMove(int row) {
    store::PasswordMouseMove(*this, row);
}

void TPassword::FormMouseMove() {
    store::FormMouseMove(*this);
}

} // namespace ui
