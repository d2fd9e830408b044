#include "forms/commands.h"

#include "platform/guard.h"
#include "store/record_file.h"

namespace forms {

void FormCreate(store::EntryTable& table) {
    store::LoadRecordFile(table);
}

void Save1Click(store::EntryTable& table) {
    store::SaveRecordFile(table);
}

void SaveandExitClick(store::EntryTable& table, FormWindow& window) {
    window.HideForm();
    // A failed save would leave the window hidden with no way back and the
    // edits lost: after the error box it comes back, to retry or to leave.
    platform::AfterFailure([&window] { window.ShowForm(); });
    store::SaveRecordFile(table);
    window.CloseForm();
    platform::EndProcess();
}

void QuitButtonClick(FormWindow& window) {
    window.HideForm();
    window.CloseForm();
    platform::EndProcess();
}

void ClearAllFieldsButtonClick(store::EntryTable& table) {
    table.SetMaskFlag(false);
    for (int row = store::kFirstRow; row <= store::kLastRow; ++row) {
        table.SetPlainPassword(row, "");
    }
    for (int row = store::kFirstRow; row <= store::kLastRow; ++row) {
        table.SetService(row, "");
    }
    for (int row = store::kFirstRow; row <= store::kLastRow; ++row) {
        table.SetLoginName(row, "");
    }
    for (int row = store::kFirstRow; row <= store::kLastRow; ++row) {
        table.SetPasswordText(row, "");
    }
    for (const store::Location location :
         {store::Location::Work, store::Location::Home, store::Location::School}) {
        for (int row = store::kFirstRow; row <= store::kLastRow; ++row) {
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
