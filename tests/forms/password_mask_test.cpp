/*
 * Drives the password masking handlers on a table of six rows and compares the text each field
 * shows, the plain text in its slot, and MaskFromFile. The parameterized suite calls EncryptClick
 * directly from a prepared state, while the later tests change the box and let its click callback
 * run the handler. Pointer moves then show single fields from their slots, and a move over the
 * background masks the fields again.
 */
#include "forms/password_mask.h"
#include "row_names.h"
#include "store/plain_entry_table.h"

#include <gtest/gtest.h>

namespace {

using store::PlainEntryTable;

// The table as the main window holds it: its box's click runs EncryptClick.
class MaskedTable : public PlainEntryTable {
public:
    // The callback captures this, so a copied table would still run the handler on the original
    // one. Filling the fields leaves the slots alone until a click captures them.
    MaskedTable() {
        onMaskFlagClick = [this] {
            ++clicks;
            forms::EncryptClick(*this);
        };
        for (int row = 1; row <= 6; ++row) {
            SetPasswordText(row, "pw" + std::to_string(row));
        }
    }
    std::vector<std::string> Passwords() const {
        std::vector<std::string> texts;
        for (int row = 1; row <= 6; ++row) {
            texts.push_back(PasswordText(row));
        }
        return texts;
    }
    std::vector<std::string> Slots() const {
        std::vector<std::string> texts;
        for (int row = 1; row <= 6; ++row) {
            texts.push_back(PlainPassword(row));
        }
        return texts;
    }
    int clicks = 0;
};

const std::vector<std::string> kPlain = {"pw1", "pw2", "pw3", "pw4", "pw5", "pw6"};
const std::vector<std::string> kMasked = {"***", "***", "***", "***", "***", "***"};

// EncryptClick's three tests, in their order, for each state of the box and
// of MaskFromFile (the whole text, case-sensitively).
const std::vector<std::string> kOld = {"old1", "old2", "old3", "old4", "old5", "old6"};

struct EncryptClickRow {
    const char* name;
    bool ticked;
    std::string maskFromFile;
    std::vector<std::string> passwords;
    std::vector<std::string> slots;
    std::string maskFromFileAfter;
};

// Fields start as pw1 to pw6 and slots as old1 to old6, so a result tells where its text came
// from: old text in a field was copied from its slot, and pw text in a slot was captured from its
// field. With "True", either state of the box leaves both alone and only resets the text to
// "False".
const EncryptClickRow kEncryptClickRows[] = {
    {"TickedFileFalse", true, "False", kMasked, kPlain, "False"},
    // Neither "True" nor "False": masks without capturing.
    {"TickedFileLowerCaseTrue", true, "true", kMasked, kOld, "true"},
    {"TickedFileTrue", true, "True", kPlain, kOld, "False"},
    {"UntickedFileFalse", false, "False", kOld, kOld, "False"},
    {"UntickedFileUpperCaseFALSE", false, "FALSE", kOld, kOld, "FALSE"},
    {"UntickedFileTrue", false, "True", kPlain, kOld, "False"},
};

// The suite has the same name as the handler, so the test body must call forms::EncryptClick with
// its namespace.
class EncryptClick : public ::testing::TestWithParam<EncryptClickRow> {};

TEST_P(EncryptClick, TestsInOrder) {
    const EncryptClickRow& c = GetParam();
    MaskedTable table;
    // Without the callback, ticking the box cannot run the handler early, before the slots and
    // MaskFromFile hold their starting values.
    table.onMaskFlagClick = nullptr;
    table.SetMaskFlag(c.ticked);
    for (int row = 1; row <= 6; ++row) {
        table.SetPlainPassword(row, "old" + std::to_string(row));
    }
    table.SetMaskFromFile(c.maskFromFile);
    forms::EncryptClick(table);
    EXPECT_EQ(table.Passwords(), c.passwords);
    EXPECT_EQ(table.Slots(), c.slots);
    EXPECT_EQ(table.MaskFromFile(), c.maskFromFileAfter);
    EXPECT_EQ(table.MaskFlag(), c.ticked) << "the handler never changes the box";
}

INSTANTIATE_TEST_SUITE_P(Rows, EncryptClick, ::testing::ValuesIn(kEncryptClickRows),
                         RowName<EncryptClickRow>);

TEST(PasswordMask, TickUntickTickCapturesTheFieldsAsTheyStand) {
    MaskedTable table;
    table.SetMaskFlag(true);
    EXPECT_EQ(table.Passwords(), kMasked);
    table.SetPasswordText(2, "typed");
    // Typing changed only the field, so unticking copies slot 2, still pw2, over "typed".
    table.SetMaskFlag(false);
    EXPECT_EQ(table.Passwords(), kPlain) << "what was typed while masked is gone";
    table.SetPasswordText(2, "changed");
    table.SetMaskFlag(true);
    EXPECT_EQ(table.PlainPassword(2), "changed");
    EXPECT_EQ(table.PasswordText(2), "*******");
    EXPECT_EQ(table.clicks, 3);
}

TEST(PasswordMask, PointerShowsOneRowAndTheBackgroundHidesAll) {
    MaskedTable table;
    forms::PasswordMouseMove(table, 3);
    forms::FormMouseMove(table);
    EXPECT_EQ(table.Passwords(), kPlain) << "with the mask off the pointer does nothing";

    // Emptied before the tick, so that the slot captures an empty text and its mask has no
    // asterisks.
    table.SetPasswordText(5, "");
    table.SetMaskFlag(true);
    forms::PasswordMouseMove(table, 3);
    // Row 3 stays shown when the pointer moves on to row 6; the background move further down hides
    // both.
    forms::PasswordMouseMove(table, 6);
    EXPECT_EQ(table.Passwords(), (std::vector<std::string>{"***", "***", "pw3", "***", "", "pw6"}));
    // Typed into a shown field: the next move over it puts the slot back.
    table.SetPasswordText(3, "x");
    forms::PasswordMouseMove(table, 3);
    EXPECT_EQ(table.PasswordText(3), "pw3");
    // Typed into a hidden field: the background counts what it shows.
    table.SetPasswordText(1, "******y");
    forms::FormMouseMove(table);
    // Row 1 gets seven asterisks for the seven characters of "******y", although its slot still
    // holds the three of pw1.
    EXPECT_EQ(table.Passwords(),
              (std::vector<std::string>{"*******", "***", "***", "***", "", "***"}));
    forms::PasswordMouseMove(table, 5);
    EXPECT_EQ(table.PasswordText(5), "") << "an empty password stays empty when shown";
    EXPECT_EQ(table.Slots(), (std::vector<std::string>{"pw1", "pw2", "pw3", "pw4", "", "pw6"}));
}

} // namespace
