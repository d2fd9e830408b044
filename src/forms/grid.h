#pragma once

#include "store/entry_table.h"

#include <string>

// The main window's grid: six rows of three fields and three location
// boxes, each control a cell of the entry table.
namespace forms {

enum class Cell { Service, LoginName, Password, Work, Home, School };
inline constexpr Cell kCells[] = {Cell::Service, Cell::LoginName, Cell::Password,
                                  Cell::Work,    Cell::Home,      Cell::School};

Cell LocationCell(store::Location location);

// The designed name of a cell's control: "Service1", "Name1", "Password1",
// "Workbox1", "Homebox1", "SchoolBox1", "Schoolbox2"...
std::string CellName(Cell cell, int row);
// A location box's caption: its name, but "Schoolbox1" for row 1.
std::string CellCaption(Cell cell, int row);

} // namespace forms
