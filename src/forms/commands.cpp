#include "forms/commands.h"

#include "forms/guard.h"
#include "store/record_file.h"

namespace forms {

using store::EntryTable;
using store::kFirstRow;
using store::kLastRow;
using store::LoadRecordFile;
using store::Location;
using store::SaveRecordFile;

void FormCreate(EntryTable& table) {
    LoadRecordFile(table);
}

void Save1Click(EntryTable& table) {
    SaveRecordFile(table);
}

void SaveandExitClick(EntryTable& table, FormWindow& window) {
    window.HideForm();
    // A failed save would leave the window hidden with no way back and the
    // edits lost: after the error box it comes back, to retry or to leave.
    // The save put the plain passwords back while the window was hidden;
    // with the mask on they turn into asterisks again before it shows (the
    // slots still hold them).
    forms::AfterFailure([&table, &window] {
        if (table.MaskFlag()) {
            table.MaskPasswordFields();
        }
        window.ShowForm();
    });
    SaveRecordFile(table);
    window.CloseForm();
    forms::EndProcess();
}

void QuitButtonClick(FormWindow& window) {
    window.HideForm();
    window.CloseForm();
    forms::EndProcess();
}

void ClearAllFieldsButtonClick(EntryTable& table) {
    table.SetMaskFlag(false);
    for (int row = kFirstRow; row <= kLastRow; ++row) {
        table.SetPlainPassword(row, "");
    }
    for (int row = kFirstRow; row <= kLastRow; ++row) {
        table.SetService(row, "");
    }
    for (int row = kFirstRow; row <= kLastRow; ++row) {
        table.SetLoginName(row, "");
    }
    for (int row = kFirstRow; row <= kLastRow; ++row) {
        table.SetPasswordText(row, "");
    }
    for (const Location location : {Location::Work, Location::Home, Location::School}) {
        for (int row = kFirstRow; row <= kLastRow; ++row) {
            table.SetLocationFlag(row, location, false);
        }
    }
}

void HelpButtonClick(MainFormWindow& window) {
    window.ShowHelpForm();
}

void About1Click(MainFormWindow& window) {
    window.ShowHelpForm();
}

void Button1Click(FormWindow& help) {
    help.HideForm();
}

} // namespace forms
