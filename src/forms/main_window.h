#pragma once

#include "forms/form_window.h"
#include "store/entry_table.h"

#include <string>

namespace forms {

// The main window as its handlers see it: the entry table, whose cells are
// the window's controls, and the window itself. Each window room gives the
// four control accessors; the cells are found by the description's place
// of their control (MainForm().controls).
class MainWindow : public store::EntryTable, public MainFormWindow {
public:
    std::string Service(int row) const final;
    void SetService(int row, std::string text) final;
    std::string LoginName(int row) const final;
    void SetLoginName(int row, std::string text) final;
    std::string PasswordText(int row) const final;
    void SetPasswordText(int row, std::string text) final;
    void AppendText(int row, store::TextCell cell, std::string& out) const final;
    size_t TextSizeBound(int row, store::TextCell cell) const final;
    bool LocationFlag(int row, store::Location location) const final;
    void SetLocationFlag(int row, store::Location location, bool ticked) final;
    bool MaskFlag() const final;
    void SetMaskFlag(bool ticked) final;

protected:
    // Setting the text a control already holds must do nothing: no redraw,
    // no change event.
    virtual std::string ControlText(int index) const = 0;
    virtual void SetControlText(int index, const std::string& text) = 0;
    // What a save builds its content with: the control's text appended to
    // `out`, and no fewer bytes than that adds. The defaults go through
    // ControlText.
    virtual void AppendControlText(int index, std::string& out) const;
    virtual size_t ControlTextSizeBound(int index) const;
    // Setting a check box to the opposite state runs its click handler at
    // once, nested in the call; the same state runs nothing.
    virtual bool ControlTicked(int index) const = 0;
    virtual void SetControlTicked(int index, bool ticked) = 0;
};

} // namespace forms
