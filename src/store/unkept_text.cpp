/*
 * Turns the reason a text would be lost into an exception.
 */
#include "store/unkept_text.h"

namespace store {

void RefuseUnkeptText(int row, TextCell cell, std::string_view text) {
    if (const auto why = WhyNotKept(text)) {
        throw UnkeptText(row, cell, *why);
    }
}

} // namespace store
