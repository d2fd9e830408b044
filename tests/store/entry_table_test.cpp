/*
 * Checks the entry table in memory, with no file involved: six rows numbered from 1, a flag for
 * each location, and a plain-password slot beside the text that a password field shows. Two
 * helpers set or read the whole password column as one array, so a test can compare all rows at
 * once. Capture, mask and restore are called directly here; a click handler is attached only to
 * see when the mask flag fires it.
 */
#include "store/plain_entry_table.h"

#include <gtest/gtest.h>

namespace {

using store::Location;
using store::PlainEntryTable;

void SetPasswords(PlainEntryTable& table, const std::array<std::string, 6>& passwords) {
    for (int row = 1; row <= 6; ++row) {
        table.SetPasswordText(row, passwords[static_cast<size_t>(row - 1)]);
    }
}

std::array<std::string, 6> Passwords(const PlainEntryTable& table) {
    std::array<std::string, 6> passwords;
    for (int row = 1; row <= 6; ++row) {
        passwords[static_cast<size_t>(row - 1)] = table.PasswordText(row);
    }
    return passwords;
}

TEST(EntryTable, StartsEmptyAndUnmarked) {
    PlainEntryTable table;
    for (int row = 1; row <= 6; ++row) {
        EXPECT_EQ(table.Service(row), "");
        EXPECT_EQ(table.LoginName(row), "");
        EXPECT_EQ(table.PasswordText(row), "");
        EXPECT_EQ(table.PlainPassword(row), "");
        for (Location l : {Location::Work, Location::Home, Location::School}) {
            EXPECT_FALSE(table.LocationFlag(row, l));
        }
    }
    EXPECT_FALSE(table.MaskFlag());
}

TEST(EntryTable, MaskCountsEachRowsOwnCharacters) {
    PlainEntryTable table;
    // The last text is a single byte above 0x7F and must give one asterisk, so the length is taken
    // in bytes, whatever the encoding.
    SetPasswords(table, {"", "seven77", "***", "a b", std::string(10000, 'z'), "\xE9"});
    table.MaskPasswordFields();
    const std::array<std::string, 6> once = Passwords(table);
    EXPECT_EQ(once, (std::array<std::string, 6>{"", "*******", "***", "***",
                                                std::string(10000, '*'), "*"}));
    table.MaskPasswordFields();
    EXPECT_EQ(Passwords(table), once);
    for (int row = 1; row <= 6; ++row) {
        EXPECT_EQ(table.PlainPassword(row), "") << "slots are not consulted";
    }
}

TEST(EntryTable, CaptureMaskRestoreBringsBackExactlyWhatWasCaptured) {
    PlainEntryTable table;
    const std::array<std::string, 6> passwords = {"pw", "", "****", "|~|", "x;y", "\x81\x8D"};
    SetPasswords(table, passwords);
    table.SetService(1, "keep");
    table.SetLocationFlag(2, Location::Home, true);
    table.CapturePlainPasswords();
    table.RestorePlainPasswords();
    EXPECT_EQ(Passwords(table), passwords) << "restore right after capture changes nothing";
    table.MaskPasswordFields();
    // Text typed over a mask does not survive a restore: row 3 goes back to the captured "****",
    // which is a real password here and not a mask.
    table.SetPasswordText(3, "typed over");
    table.RestorePlainPasswords();
    EXPECT_EQ(Passwords(table), passwords);
    EXPECT_EQ(table.Service(1), "keep");
    EXPECT_TRUE(table.LocationFlag(2, Location::Home));
    EXPECT_FALSE(table.MaskFlag());
}

TEST(EntryTable, MaskFlagFiresClickOnlyOnChangeAndNested) {
    PlainEntryTable table;
    std::vector<bool> seen;
    table.onMaskFlagClick = [&] {
        // Reading the flag inside the handler shows whether it was set before the call.
        seen.push_back(table.MaskFlag());
    };
    table.SetMaskFlag(true);
    EXPECT_EQ(seen, std::vector<bool>{true}) << "fired with the new state in place";
    table.SetMaskFlag(true);
    EXPECT_EQ(seen.size(), 1u);
    table.SetMaskFlag(false);
    table.SetMaskFlag(false);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

} // namespace
