// The password mask's handlers, bound to store's one copy of their logic.
#include "forms/password_mask.h"

#include "ui/main_window.h"

namespace ui {

void TPassword::EncryptClick() {
    forms::EncryptClick(*this);
}

void TPassword::PasswordMouseMove(int row) {
    forms::PasswordMouseMove(*this, row);
}

void TPassword::FormMouseMove() {
    forms::FormMouseMove(*this);
}

} // namespace ui
