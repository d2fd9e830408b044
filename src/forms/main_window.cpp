/*
 * Carries the entry table's reads and writes over to the window's controls. Each access turns a
 * cell and row, or the mask flag, into an index into MainForm()'s controls and hands it to one of
 * the virtual control accessors, which a derived window supplies. The indices are found by name on
 * first use and kept in function-local statics, so the order of the described controls must not
 * change afterwards.
 */
#include "forms/main_window.h"

#include "forms/form.h"
#include "forms/grid.h"

#include <array>
#include <cassert>

namespace forms {
namespace {

// The place of each cell's control in the description, row by row.
int CellIndex(Cell cell, int row) {
    assert(row >= store::kFirstRow && row <= store::kLastRow);
    static const auto indices = [] {
        std::array<std::array<int, std::size(kCells)>, store::kLastRow> found{};
        for (int r = store::kFirstRow; r <= store::kLastRow; ++r) {
            for (const Cell c : kCells) {
                // Row r is kept at r - 1, so row 4 stands in found[3]; the lookup on return
                // subtracts the same 1.
                found[static_cast<size_t>(r - 1)][static_cast<size_t>(c.Column())] =
                    ControlIndex(MainForm(), CellControlName(c, r));
            }
        }
        return found;
    }();
    return indices[static_cast<size_t>(row - 1)][static_cast<size_t>(cell.Column())];
}

int EncryptIndex() {
    static const int index = ControlIndex(MainForm(), "Encrypt");
    return index;
}

} // namespace

std::string MainWindow::Service(int row) const {
    return ControlText(CellIndex(store::TextCell::Service, row));
}
void MainWindow::SetService(int row, std::string text) {
    SetControlText(CellIndex(store::TextCell::Service, row), text);
}
std::string MainWindow::LoginName(int row) const {
    return ControlText(CellIndex(store::TextCell::LoginName, row));
}
void MainWindow::SetLoginName(int row, std::string text) {
    SetControlText(CellIndex(store::TextCell::LoginName, row), text);
}
std::string MainWindow::PasswordText(int row) const {
    return ControlText(CellIndex(store::TextCell::Password, row));
}
void MainWindow::SetPasswordText(int row, std::string text) {
    SetControlText(CellIndex(store::TextCell::Password, row), text);
}

void MainWindow::AppendText(int row, store::TextCell cell, std::string& out) const {
    AppendControlText(CellIndex(cell, row), out);
}

size_t MainWindow::TextSizeBound(int row, store::TextCell cell) const {
    return ControlTextSizeBound(CellIndex(cell, row));
}

void MainWindow::AppendControlText(int index, std::string& out) const {
    out.append(ControlText(index));
}

// Exact for the default AppendControlText, which adds this same text; a window that overrides
// either must keep the bound no smaller than what is appended.
size_t MainWindow::ControlTextSizeBound(int index) const {
    return ControlText(index).size();
}

bool MainWindow::LocationFlag(int row, store::Location location) const {
    return ControlTicked(CellIndex(location, row));
}

void MainWindow::SetLocationFlag(int row, store::Location location, bool ticked) {
    SetControlTicked(CellIndex(location, row), ticked);
}

bool MainWindow::MaskFlag() const {
    return ControlTicked(EncryptIndex());
}

// A change of state runs EncryptClick before this returns, so the MaskFromFile mark it reads must
// be set beforehand.
void MainWindow::SetMaskFlag(bool ticked) {
    SetControlTicked(EncryptIndex(), ticked);
}

} // namespace forms
