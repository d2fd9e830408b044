#pragma once

#include "store/entry_table.h"

// The password mask: what the Mask Passwords box and the pointer do to the
// password fields. Nothing is enciphered; only what the fields show changes.
// Written once over the entry table; the windows bind their events to it.
namespace forms {

// The click handler of the Mask Passwords box: runs on every change of its
// ticked state, also one made from code.
void EncryptClick(store::EntryTable& table);
// A pointer move over password field `row` (Password1MouseMove..6).
void PasswordMouseMove(store::EntryTable& table, int row);
// A pointer move over the main window's bare background.
void FormMouseMove(store::EntryTable& table);

} // namespace forms
