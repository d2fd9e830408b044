#include "forms/grid.h"

namespace forms {
namespace {

constexpr const char* kStems[] = {"Service", "Name", "Password", "Workbox", "Homebox", "Schoolbox"};
static_assert(std::size(kStems) == std::size(kCells));

} // namespace

std::string CellCaption(Cell cell, int row) {
    return kStems[cell.Column()] + std::to_string(row);
}

std::string CellControlName(Cell cell, int row) {
    // Row 1's School box is named with a capital B; its caption is not.
    if (cell == store::Location::School && row == 1) {
        return "SchoolBox1";
    }
    return CellCaption(cell, row);
}

} // namespace forms
