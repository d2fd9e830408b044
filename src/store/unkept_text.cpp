#include "store/unkept_text.h"

#include "platform/field_rules.h"

#include <string>

namespace store {

void RefuseTextsTheFileCannotKeep(const EntryTable& table) {
    for (int row = kFirstRow; row <= kLastRow; ++row) {
        const struct {
            const char* name;
            std::string text;
        } cells[] = {{"service", table.Service(row)},
                     {"login name", table.LoginName(row)},
                     {"password", table.PasswordText(row)}};
        for (const auto& cell : cells) {
            if (const auto why = platform::WhyNotKept(cell.text)) {
                // The error box adds the full stop.
                throw UnkeptText("Nothing was saved: the " + std::string(cell.name) + " in row " +
                                 std::to_string(row) + " " + *why +
                                 ", which Password.Txt cannot keep");
            }
        }
    }
}

} // namespace store
