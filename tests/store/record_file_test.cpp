/*
 * Checks the record file in both directions: what a load puts into a table, and which bytes a save
 * of that table leaves in Password.Txt. A saved file is a TRUE or FALSE line and six rows ended by
 * CR LF, with the separator |~| after each text. The early tests load whole and damaged content;
 * the later ones save, compare the bytes and load them into a second table. Texts that could not
 * come back must stop the save, and one save test runs over three kinds of table that hand over
 * their texts differently.
 */
#include "owner_only.h"
#include "record_file_fixture.h"
#include "record_text.h"
#include "row_names.h"
#include "store/record_file.h"
#include "store/unkept_text.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

// The record file's format and its load and save, the same on every system.
namespace {

using store::Location;
using store::RowLine;

// The created file has no flag line: its first line is already a row of four separators, 12
// characters and CR LF, and 84 bytes is six times those 14. Such a first line is not TRUE, so the
// mask stays off.
TEST_F(RecordFileTest, MissingFileCreatesDefaultAndLoadsEmpty) {
    store::LoadRecordFile(table);
    const std::string bytes = ReadFileBytes("Password.Txt");
    EXPECT_EQ(bytes.size(), 84u);
    EXPECT_EQ(bytes, store::DefaultRecordFile());
    EXPECT_EQ(bytes.substr(0, 14), "|~||~||~||~|\r\n");
    EXPECT_TRUE(AllRowsEmpty(table));
    EXPECT_FALSE(table.MaskFlag());
    EXPECT_TRUE(IsOwnerOnly("Password.Txt"));
    EXPECT_EQ(dir.Listing(), "Password.Txt");

    // Loading leaves the default bytes alone; the first save is what turns them into the cleared
    // form.
    store::SaveRecordFile(table);
    EXPECT_EQ(ReadFileBytes("Password.Txt"), kClearedFile);
}

// A text counts only when a separator follows it. Row 5 is a bare "x" and loads as empty, just as
// the blank row 4 does. In row 2 the password is empty, yet Home and School after it are still
// recognised.
TEST_F(RecordFileTest, LoadsRowsAndFlags) {
    Load(RecordText("FALSE", {"mail|~|me|~|pw1|~|Work|~|;", "bank|~|you|~||~|Home|~|School|~|;",
                              kEmptyRow, "", "x", "|~||~||~|School|~|;"}));
    EXPECT_EQ(store::RowLineOf(table, 1), (RowLine{"mail", "me", "pw1", true, false, false}));
    EXPECT_EQ(store::RowLineOf(table, 2), (RowLine{"bank", "you", "", false, true, true}));
    EXPECT_EQ(store::RowLineOf(table, 3), RowLine{});
    EXPECT_EQ(store::RowLineOf(table, 4), RowLine{});
    EXPECT_EQ(store::RowLineOf(table, 5), RowLine{});
    EXPECT_EQ(store::RowLineOf(table, 6), (RowLine{"", "", "", false, false, true}));
    EXPECT_FALSE(table.MaskFlag());
    // No click is counted, because a FALSE flag line leaves the mask as it was.
    EXPECT_EQ(table.clicks, 0);
}

// One whole file content and whether loading it must turn the mask on.
struct FlagLineRow {
    const char* name;
    std::string file;
    bool masked;
};

// The flag line must be exactly TRUE. A lone CR ends it as well as CR LF does, but a lone LF does
// not, so the LFOnly line runs on past TRUE and fails to match. Ctrl-Z ends the content, which
// leaves only "TR" in the last row.
const FlagLineRow kFlagLines[] = {
    {"TRUE", "TRUE\r\n", true},
    {"TRUEWithLoneCR", "TRUE\rpw|~|", true},
    {"TRUEWithoutLineEnd", "TRUE", true},
    {"LowerCaseTrue", "true\r\n", false},
    {"CapitalisedTrue", "True\r\n", false},
    {"TrailingBlank", "TRUE \r\n", false},
    {"ByteOrderMark", "\xEF\xBB\xBFTRUE\r\n", false},
    {"LFOnly", "TRUE\na|~|b|~|c|~|\n", false},
    {"EmptyFile", "", false},
    {"CtrlZInside", "TR\x1AUE\r\n", false},
};

// RecordFileTest is already a test fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class RecordFileFlagLine : public RecordFileTest,
                           public ::testing::WithParamInterface<FlagLineRow> {};

TEST_P(RecordFileFlagLine, TicksTheMaskForTRUEAlone) {
    const FlagLineRow& c = GetParam();
    Load(c.file);
    EXPECT_EQ(table.MaskFlag(), c.masked);
    // This stays at kMaskFalse even in the rows that end up masked; a TRUE line shows in MaskFlag
    // and in the single click.
    EXPECT_EQ(table.MaskFromFile(), store::kMaskFalse);
    EXPECT_EQ(table.clicks, c.masked ? 1 : 0);
    EXPECT_EQ(ReadFileBytes("Password.Txt"), c.file) << "a load never rewrites";
}

INSTANTIATE_TEST_SUITE_P(Rows, RecordFileFlagLine, ::testing::ValuesIn(kFlagLines),
                         RowName<FlagLineRow>);

// The plain passwords have to be captured before the fields are covered, or the stars would be all
// that is left. "secret" shows as six stars while its slot still gives "secret". Row 2 really has
// "***" in the file, and that is kept as a password like any other.
TEST_F(RecordFileTest, MaskStartCapturesThenMasks) {
    Load(RecordText("TRUE", {"a|~|b|~|secret|~|;", "|~||~|***|~|;", kEmptyRow, kEmptyRow, kEmptyRow,
                             "|~||~|x|~|Work|~|;"}));
    EXPECT_TRUE(table.MaskFlag());
    EXPECT_EQ(table.clicks, 1);
    EXPECT_EQ(table.PasswordText(1), "******");
    EXPECT_EQ(table.PlainPassword(1), "secret");
    EXPECT_EQ(table.PlainPassword(2), "***");
    EXPECT_EQ(table.PasswordText(6), "*");
    EXPECT_EQ(table.PlainPassword(6), "x");
    EXPECT_TRUE(table.LocationFlag(6, Location::Work));
}

// The content stops right after the flag, without a line end or any rows; the missing rows load as
// empty ones.
TEST_F(RecordFileTest, OnlyFlagLineTrueGivesMaskOnWithEverythingEmpty) {
    Load("TRUE");
    EXPECT_TRUE(table.MaskFlag());
    EXPECT_TRUE(AllRowsEmpty(table));
}

// Without a CR the first line never ends, so the svc row is part of the flag line and no row is
// left to read.
TEST_F(RecordFileTest, LfOnlyFileIsOneLongFlagLine) {
    Load("FALSE\nsvc|~|n|~|p|~|Work|~|;\n");
    EXPECT_TRUE(AllRowsEmpty(table));
}

// Content stops at the Ctrl-Z, so "n3" has no separator after it and is dropped, while "r3" before
// it has one and stays.
TEST_F(RecordFileTest, CtrlZInsideRowThreeEndsTheContent) {
    Load(RecordText("FALSE", {"r1|~|", "r2|~|", "r3|~|n3\x1A|~|p|~|;", "r4|~|", "r5|~|", "r6|~|"}));
    EXPECT_EQ(table.Service(2), "r2");
    EXPECT_EQ(table.Service(3), "r3");
    EXPECT_EQ(table.LoginName(3), "");
    for (int row = 4; row <= 6; ++row) {
        EXPECT_EQ(store::RowLineOf(table, row), RowLine{}) << row;
    }
}

// Long texts, the bytes 128 to 255 and a password ending in "|" must come back unchanged. "a;b|"
// is written as "a;b||~|", where the first full separator starts at the second bar, so the reader
// gets "a;b|" again. The semicolon inside the text does not end the row.
TEST_F(RecordFileTest, SaveWritesSevenLinesAndRoundTrips) {
    const std::string big(10000, 'B');
    std::string high;
    for (int b = 128; b < 256; ++b) {
        high.push_back(static_cast<char>(b));
    }
    table.SetService(1, big);
    table.SetLoginName(1, big);
    table.SetPasswordText(1, big);
    table.SetService(2, high);
    table.SetPasswordText(2, "a;b|");
    table.SetLocationFlag(2, Location::Work, true);
    table.SetLocationFlag(2, Location::School, true);
    table.SetLocationFlag(3, Location::School, true);
    store::SaveRecordFile(table);
    const std::string expected = RecordText(
        "FALSE", {big + "|~|" + big + "|~|" + big + "|~|;", high + "|~||~|a;b||~|Work|~|School|~|;",
                  "|~||~||~|School|~|;", kEmptyRow, kEmptyRow, kEmptyRow});
    EXPECT_EQ(ReadFileBytes("Password.Txt"), expected);

    Table reloaded;
    store::LoadRecordFile(reloaded);
    for (int row = 1; row <= 6; ++row) {
        EXPECT_EQ(store::RowLineOf(reloaded, row), store::RowLineOf(table, row)) << row;
    }
}

// While the mask is on, the slots filled by the load are what counts. Text typed into the fields
// is neither saved nor kept: "typed" gives way to "plain", and "new" in row 2 gives way to that
// row's empty slot. The flag stays TRUE without a second click.
TEST_F(RecordFileTest, SaveWithMaskOnWritesTheSlotsNotTheFields) {
    Load(RecordText("TRUE",
                    {"s|~|n|~|plain|~|;", kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow}));
    table.SetPasswordText(1, "typed");
    table.SetPasswordText(2, "new");
    store::SaveRecordFile(table);
    EXPECT_EQ(ReadFileBytes("Password.Txt"),
              RecordText("TRUE", {"s|~|n|~|plain|~|;", kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                                  kEmptyRow}));
    EXPECT_EQ(table.PasswordText(1), "plain") << "the fields show the plain passwords afterwards";
    EXPECT_EQ(table.PasswordText(2), "");
    EXPECT_TRUE(table.MaskFlag());
    EXPECT_EQ(table.clicks, 1);
}

} // namespace

namespace {

// A text that the next load would split or cut is not saved: the save is
// refused before anything is written, naming the text.
TEST_F(RecordFileTest, SaveRefusesATextTheFileCannotGiveBack) {
    // Each case spoils one text. For "p@ss|~" the file would hold "p@ss|~|~|", whose first
    // separator starts right after "p@ss", so a load would lose the last two characters.
    const struct {
        const char* name;
        int row;
        std::string service, loginName, password;
        store::TextCell cell;
        store::Unkept why;
    } cases[] = {
        {"password ends in |~", 2, "", "", "p@ss|~", store::TextCell::Password,
         store::Unkept::SeparatorStart},
        {"service holds the separator", 1, "a|~|b", "", "", store::TextCell::Service,
         store::Unkept::Separator},
        {"login name holds a CR", 6, "", "me\ryou", "", store::TextCell::LoginName,
         store::Unkept::LineBreak},
        {"password holds Ctrl-Z", 3, "", "", "a\x1A", store::TextCell::Password,
         store::Unkept::EndOfFileMark},
    };
    // The flag is TRUE so that the passwords below take the path through the slots.
    const std::string old = RecordText("TRUE", {"mail|~|me|~|pw1|~|Work|~|;", kEmptyRow, kEmptyRow,
                                                kEmptyRow, kEmptyRow, kEmptyRow});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Table fresh;
        WriteFileBytes("Password.Txt", old);
        store::LoadRecordFile(fresh);
        fresh.SetService(c.row, c.service);
        fresh.SetLoginName(c.row, c.loginName);
        // With the mask on, the save writes the slot.
        fresh.SetPlainPassword(c.row, c.password);
        try {
            store::SaveRecordFile(fresh);
            ADD_FAILURE() << "saved";
        } catch (const store::UnkeptText& refused) {
            EXPECT_EQ(refused.Row(), c.row);
            EXPECT_EQ(refused.Cell(), c.cell);
            EXPECT_EQ(refused.Why(), c.why);
        }
        // The old bytes must survive, and the listing shows that a refused save leaves no extra
        // file behind.
        EXPECT_EQ(ReadFileBytes("Password.Txt"), old);
        EXPECT_EQ(dir.Listing(), "Password.Txt");
    }
    // The texts the file keeps: "|" or "~|" at an end, a lone LF.
    table.SetService(1, "a|");
    // Written after the separator this reads "|~|~|b". The reader has already used up the first
    // three characters, so the login name starts at "~" and comes back whole.
    table.SetLoginName(1, "~|b");
    table.SetPasswordText(1, "x\ny|~ ~");
    store::SaveRecordFile(table);
    Table back;
    store::LoadRecordFile(back);
    EXPECT_EQ(store::RowLineOf(back, 1), store::RowLineOf(table, 1));
}

} // namespace

namespace {

// A save builds its content from what each table appends; a table that
// only gives its texts through the getters, or that reserves more than
// it appends (a window's field counts UTF-16 units), writes the same.
class ThroughGetters : public Table {
public:
    // The qualified call skips Table's own override and runs the base version, so the save is
    // built without Table's way of appending.
    void AppendText(int row, store::TextCell cell, std::string& out) const override {
        EntryTable::AppendText(row, cell, out);
    }
    // The bound has to come from the same base class as the text it is meant for.
    size_t TextSizeBound(int row, store::TextCell cell) const override {
        return EntryTable::TextSizeBound(row, cell);
    }
};

// Shows that the bound is only room to reserve: the seven extra must not turn up as bytes in the
// file.
class BoundAboveTheText : public Table {
public:
    size_t TextSizeBound(int row, store::TextCell cell) const override {
        return Table::TextSizeBound(row, cell) + 7;
    }
};

// Makes the table when the test runs, so each case gets a fresh one, seen through a Table pointer
// and reached by its virtual methods.
struct TableCase {
    const char* name;
    std::function<std::unique_ptr<Table>()> make;
};

class SaveFromTableTest : public RecordFileTest, public ::testing::WithParamInterface<TableCase> {};

// The first password, "p|~", is one the file cannot give back. FormatRecordFile still writes it
// out as it stands, which allows the bytes to be compared; only SaveRecordFile refuses it. Once
// the bad texts are replaced, the same table must save and load back row by row.
TEST_P(SaveFromTableTest, WritesEachTextOnceInItsPlaceAndRefusesTheFirstUnkept) {
    const std::unique_ptr<Table> t = GetParam().make();
    t->SetService(1, std::string(100000, 's'));
    t->SetPasswordText(1, "p|~");
    t->SetLoginName(4, "\xE9l\xE8ve");
    t->SetLocationFlag(4, Location::Home, true);
    t->SetLocationFlag(6, Location::Work, true);
    t->SetLocationFlag(6, Location::School, true);
    const std::string expected = RecordText(
        "FALSE", {std::string(100000, 's') + "|~||~|p|~|~|;", kEmptyRow, kEmptyRow,
                  "|~|\xE9l\xE8ve|~||~|Home|~|;", kEmptyRow, "|~||~||~|Work|~|School|~|;"});
    EXPECT_EQ(store::FormatRecordFile(*t), expected);

    // The save checks each text as it appends it: the first in the file's
    // order is named, and nothing is written.
    t->SetLoginName(5, "a\rb");
    // Known content on disk makes it visible whether the refused save touched the file.
    WriteFileBytes("Password.Txt", kClearedFile);
    try {
        store::SaveRecordFile(*t);
        ADD_FAILURE() << "saved";
    } catch (const store::UnkeptText& refused) {
        // Row 5 now holds a CR as well, but the password of row 1 comes earlier in the file, so
        // that is the text named.
        EXPECT_EQ(refused.Row(), 1);
        EXPECT_EQ(refused.Cell(), store::TextCell::Password);
        EXPECT_EQ(refused.Why(), store::Unkept::SeparatorStart);
    }
    EXPECT_EQ(ReadFileBytes("Password.Txt"), kClearedFile);

    t->SetPasswordText(1, "p");
    t->SetLoginName(5, "");
    store::SaveRecordFile(*t);
    Table back;
    store::LoadRecordFile(back);
    for (int row = 1; row <= 6; ++row) {
        EXPECT_EQ(store::RowLineOf(back, row), store::RowLineOf(*t, row)) << row;
    }
}

// The name function puts the kind of table into the test's name, so a failure tells which one
// wrote something else.
INSTANTIATE_TEST_SUITE_P(
    Tables, SaveFromTableTest,
    ::testing::Values(TableCase{"OwnTexts",
                                [] {
                                    return std::make_unique<Table>();
                                }},
                      TableCase{"ThroughGetters",
                                [] {
                                    return std::make_unique<ThroughGetters>();
                                }},
                      TableCase{"BoundAboveTheText",
                                [] {
                                    return std::make_unique<BoundAboveTheText>();
                                }}),
    [](const ::testing::TestParamInfo<TableCase>& row) { return row.param.name; });

} // namespace
