#pragma once

#include "forms/form_window.h"
#include "store/entry_table.h"

// The main window's commands, written once over the entry table and the
// window interface; each window room binds its controls to them. They run
// inside the handlers' guard: a failed step raises, and nothing here catches.
namespace forms {

// The creation handler: loads the record file while the window is hidden.
void FormCreate(store::EntryTable& table);
// File > Save.
void Save1Click(store::EntryTable& table);
// Hides the window, saves, closes and ends the process. A failed save shows
// the window again after the report, to retry or to leave.
void SaveandExitClick(store::EntryTable& table, FormWindow& window);
// Cancel and File > Exit: hides, closes and ends the process, unsaved.
void QuitButtonClick(FormWindow& window);
// Unticks the mask (its click handler restores the passwords first), then
// empties the slots, the texts and the location boxes, in that order.
void ClearAllFieldsButtonClick(store::EntryTable& table);
void HelpButtonClick(MainFormWindow& window);
void About1Click(MainFormWindow& window);
// The help window's OK: hides it.
void Button1Click(FormWindow& help);

} // namespace forms
