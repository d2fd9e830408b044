#include "forms/grid.h"

namespace forms {
namespace {

constexpr const char* kStems[] = {"Service", "Name", "Password", "Workbox", "Homebox", "Schoolbox"};

} // namespace

Cell LocationCell(store::Location location) {
    switch (location) {
    case store::Location::Work:
        return Cell::Work;
    case store::Location::Home:
        return Cell::Home;
    case store::Location::School:
        break;
    }
    return Cell::School;
}

std::string CellCaption(Cell cell, int row) {
    return kStems[static_cast<int>(cell)] + std::to_string(row);
}

std::string CellName(Cell cell, int row) {
    // Row 1's School box is named with a capital B; its caption is not.
    if (cell == Cell::School && row == 1) {
        return "SchoolBox1";
    }
    return CellCaption(cell, row);
}

} // namespace forms
