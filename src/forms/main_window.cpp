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
                found[static_cast<size_t>(r - 1)][static_cast<size_t>(c)] =
                    ControlIndex(MainForm(), CellName(c, r));
            }
        }
        return found;
    }();
    return indices[static_cast<size_t>(row - 1)][static_cast<size_t>(cell)];
}

int EncryptIndex() {
    static const int index = ControlIndex(MainForm(), "Encrypt");
    return index;
}

} // namespace

std::string MainWindow::Service(int row) const {
    return ControlText(CellIndex(Cell::Service, row));
}
void MainWindow::SetService(int row, std::string text) {
    SetControlText(CellIndex(Cell::Service, row), text);
}
std::string MainWindow::LoginName(int row) const {
    return ControlText(CellIndex(Cell::LoginName, row));
}
void MainWindow::SetLoginName(int row, std::string text) {
    SetControlText(CellIndex(Cell::LoginName, row), text);
}
std::string MainWindow::PasswordText(int row) const {
    return ControlText(CellIndex(Cell::Password, row));
}
void MainWindow::SetPasswordText(int row, std::string text) {
    SetControlText(CellIndex(Cell::Password, row), text);
}

bool MainWindow::LocationFlag(int row, store::Location location) const {
    return ControlTicked(CellIndex(LocationCell(location), row));
}

void MainWindow::SetLocationFlag(int row, store::Location location, bool ticked) {
    SetControlTicked(CellIndex(LocationCell(location), row), ticked);
}

bool MainWindow::MaskFlag() const {
    return ControlTicked(EncryptIndex());
}

void MainWindow::SetMaskFlag(bool ticked) {
    SetControlTicked(EncryptIndex(), ticked);
}

} // namespace forms
