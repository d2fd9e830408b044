#pragma once

#include "store/entry_table.h"

#include <iterator>
#include <string>

// The main window's grid: six rows of three fields and three location
// boxes, each control a cell of the entry table.
namespace forms {

// A column of the grid: one of a row's texts or one of its location boxes,
// named as the entry table names them.
class Cell {
public:
    constexpr Cell(store::TextCell text) : column_(static_cast<int>(text)) {}
    constexpr Cell(store::Location location)
        : column_(static_cast<int>(std::size(store::kTextCells)) + static_cast<int>(location)) {}

    // Its place among the columns, from 0 at the left.
    constexpr int Column() const { return column_; }
    bool operator==(const Cell&) const = default;

private:
    int column_;
};

// The columns from left to right: the texts, then the location boxes.
inline constexpr Cell kCells[] = {store::TextCell::Service,  store::TextCell::LoginName,
                                  store::TextCell::Password, store::Location::Work,
                                  store::Location::Home,     store::Location::School};

// The designed name of a cell's control: "Service1", "Name1", "Password1",
// "Workbox1", "Homebox1", "SchoolBox1", "Schoolbox2"...
std::string CellControlName(Cell cell, int row);
// A location box's caption: its name, but "Schoolbox1" for row 1.
std::string CellCaption(Cell cell, int row);

} // namespace forms
