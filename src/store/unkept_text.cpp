#include "store/unkept_text.h"

#include "store/field_rules.h"

#include <string>

namespace store {
namespace {

const char* CellName(TextCell cell) {
    switch (cell) {
    case TextCell::Service:
        return "service";
    case TextCell::LoginName:
        return "login name";
    case TextCell::Password:
        break;
    }
    return "password";
}

} // namespace

void RefuseUnkeptText(int row, TextCell cell, std::string_view text) {
    if (const auto why = store::WhyNotKept(text)) {
        // The error box adds the full stop.
        throw UnkeptText("Nothing was saved: the " + std::string(CellName(cell)) + " in row " +
                         std::to_string(row) + " " + *why + ", which Password.Txt cannot keep");
    }
}

} // namespace store
