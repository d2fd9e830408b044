/*
 * Runs the command handlers on a plain entry table and a window that just takes notes, then checks
 * the order of effects, the bytes in the record file and what is left in the table. The fixture
 * sends window calls, error reports, the end of the process and the mask box's click into one
 * shared log, so their order can be compared as a list. Handlers go through the guard, so that a
 * failed save or an ended process stops there and the test goes on to its checks. Turning the mask
 * on leaves a click entry of its own, so tests that mask during setup empty the log before the
 * command they compare.
 */
#include "forms/commands.h"

#include "forms/guard.h"
#include "forms/password_mask.h"
#include "record_text.h"
#include "row_names.h"
#include "store/plain_entry_table.h"
#include "store/record_file.h"
#include "temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using store::Location;

// The windows as the commands see them, writing down what was asked of them
// among the other events of a run.
class RecordingWindow final : public forms::MainFormWindow {
public:
    explicit RecordingWindow(std::vector<std::string>& log) : log_(log) {}
    void HideForm() override { log_.push_back("hide"); }
    void ShowForm() override {
        std::string entry = "show";
        // With no `showing` set the entry is just "show". Otherwise it is called here, inside the
        // command, so the log keeps what the fields held at that moment and not what later steps
        // make of them.
        if (showing) {
            entry += ' ';
            entry += showing();
        }
        log_.push_back(entry);
    }
    void CloseForm() override { log_.push_back("close"); }
    void ShowHelpForm() override { log_.push_back("help"); }

    // What the window shows as it comes back, for the log.
    std::function<std::string()> showing;

private:
    // Borrowed from the fixture, so the log has to outlive the window.
    std::vector<std::string>& log_;
};

class CommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reporter and the ender are set outside the fixture but capture it, so TearDown has
        // to take them out again before the fixture is destroyed.
        forms::SetErrorReporter(
            [this](const std::string& message) { log.push_back("report " + message); });
        // Unlike the program's own ender this one returns, so a test can also see whether the
        // handler runs on after the end.
        forms::SetProcessEnder([this] { log.push_back("end"); });
        table.onMaskFlagClick = [this] {
            // Written before EncryptClick runs: the entry shows the field and the slot of row 1 as
            // the handler finds them, not as it leaves them.
            log.push_back(std::string("click, row 1 shows ") + table.PasswordText(1) + ", slot 1 " +
                          table.PlainPassword(1));
            forms::EncryptClick(table);
        };
    }
    void TearDown() override {
        forms::SetErrorReporter(nullptr);
        forms::SetProcessEnder(nullptr);
    }
    void Run(const std::function<void()>& handler) { forms::RunGuarded(handler); }
    // Numbers the texts by row, so a password put back in the wrong row is noticed. Work is ticked
    // in all six rows, School in rows 2, 4 and 6, and Home is left as it was.
    void FillRows() {
        for (int row = 1; row <= 6; ++row) {
            const std::string n = std::to_string(row);
            table.SetService(row, "s" + n);
            table.SetLoginName(row, "n" + n);
            table.SetPasswordText(row, "p" + n);
            table.SetLocationFlag(row, Location::Work, true);
            table.SetLocationFlag(row, Location::School, row % 2 == 0);
        }
    }
    std::string FileBytes() const { return ReadFileBytes("Password.Txt"); }

    TempWorkDir dir;
    // Has to stand before `window`, which takes a reference to it: members are built in this order
    // and destroyed in reverse.
    std::vector<std::string> log;
    store::PlainEntryTable table;
    RecordingWindow window{log};
};

TEST_F(CommandsTest, FormCreateLoadsAndTurnsTheMaskOn) {
    WriteFileBytes("Password.Txt", RecordText("TRUE", {"mail|~|me|~|secret|~|Home|~|;"}));
    Run([this] { forms::FormCreate(table); });
    EXPECT_TRUE(table.MaskFlag());
    EXPECT_EQ(table.PasswordText(1), "******");
    EXPECT_EQ(table.PlainPassword(1), "secret");
    EXPECT_EQ(table.MaskFromFile(), store::kMaskFalse);
    // One click, and by then the field shows the loaded password while slot 1 is still empty. So
    // the load has to come before the tick, and the slot is filled after it.
    EXPECT_EQ(log, std::vector<std::string>{"click, row 1 shows secret, slot 1 "});
}

TEST_F(CommandsTest, SaveWritesPlainPasswordsAndLeavesThemShown) {
    FillRows();
    Run([this] { table.SetMaskFlag(true); });
    // Changes the field but not slot 1, which still holds p1. The save has to write the slot's
    // text and drop this one.
    table.SetPasswordText(1, "typed");
    Run([this] { forms::Save1Click(table); });
    EXPECT_EQ(FileBytes(), store::FormatRecordFile(table));
    // The 25 bytes end with the first location: TRUE and the line break take 6, s1, n1 and p1 with
    // a separator after each take 15, and Work takes 4.
    EXPECT_EQ(FileBytes().substr(0, 25), "TRUE\r\ns1|~|n1|~|p1|~|Work");
    // The field is plain now although the mask flag stays on, so the flag alone does not tell
    // whether a field is covered.
    EXPECT_EQ(table.PasswordText(1), "p1");
    EXPECT_TRUE(table.MaskFlag());
}

TEST_F(CommandsTest, SaveAndExitHidesBeforeSavingThenClosesAndEnds) {
    FillRows();
    Run([this] { table.SetMaskFlag(true); });
    log.clear();
    Run([this] {
        forms::SaveandExitClick(table, window);
        // Logged only if ending the process came back into the handler.
        log.push_back("ran past the end");
    });
    EXPECT_EQ(log, (std::vector<std::string>{"hide", "close", "end"}));
    EXPECT_EQ(FileBytes(), store::FormatRecordFile(table));
}

TEST_F(CommandsTest, FailedSaveAndExitReportsThenShowsTheWindowAgain) {
    // A directory under the record file's name makes the save fail, since no file can be written
    // there.
    std::filesystem::create_directory("Password.Txt");
    Run([this] { forms::SaveandExitClick(table, window); });
    // Stops the test on a wrong count, as the entries are read by index next. Three entries also
    // rule out a close or an end after the failure.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "hide");
    // A search from the back that may start only at position 0 is a prefix test; the wording after
    // "report " is left open.
    EXPECT_EQ(log[1].rfind("report ", 0), 0u) << log[1];
    EXPECT_EQ(log[2], "show");
    // Only the handler that failed comes back: a later one that returns
    // leaves the window alone.
    log.clear();
    Run([this] { forms::HelpButtonClick(window); });
    EXPECT_EQ(log, std::vector<std::string>{"help"});
}

// The save restores the plain passwords while the window is hidden; what
// comes back after a failure shows them only as the mask allows, and the
// slots keep them.
struct FailedSaveRow {
    const char* name;
    bool masked;
    // Runs once the rows are filled and the mask is set, just before the command.
    std::function<void(store::PlainEntryTable&)> before;
    // The password fields of rows 1 to 6 as the window comes back, joined by single spaces.
    const char* shown;
};

// A covered two-letter password such as p1 reads **. Row 2 is expected covered again even though
// the pointer was over it before the command.
const FailedSaveRow kFailedSaveRows[] = {
    {"AllHidden", true, [](store::PlainEntryTable&) {}, "** ** ** ** ** **"},
    {"Row2Shown", true, [](store::PlainEntryTable& t) { forms::PasswordMouseMove(t, 2); },
     "** ** ** ** ** **"},
    // As with any save, the slot's password replaces what was typed.
    {"Row3TypedInto", true, [](store::PlainEntryTable& t) { t.SetPasswordText(3, "typed"); },
     "** ** ** ** ** **"},
    {"MaskOff", false, [](store::PlainEntryTable&) {}, "p1 p2 p3 p4 p5 p6"},
};

class FailedSaveAndExit : public CommandsTest,
                          public ::testing::WithParamInterface<FailedSaveRow> {};

TEST_P(FailedSaveAndExit, ShowsThePasswordsOnlyAsTheMaskAllows) {
    const FailedSaveRow& c = GetParam();
    std::filesystem::create_directory("Password.Txt");
    window.showing = [this] {
        std::string texts;
        for (int row = 1; row <= 6; ++row) {
            if (row > 1) {
                texts += ' ';
            }
            texts += table.PasswordText(row);
        }
        return texts;
    };
    Run([this] { forms::ClearAllFieldsButtonClick(table); });
    FillRows();
    // For MaskOff this asks for the state the box already has, so no click runs and the fields
    // stay plain.
    Run([this, &c] { table.SetMaskFlag(c.masked); });
    c.before(table);
    log.clear();
    Run([this] { forms::SaveandExitClick(table, window); });
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[2], std::string("show ") + c.shown);
    EXPECT_EQ(table.MaskFlag(), c.masked);
    // Nothing is lost: the untick puts every password back.
    Run([this] { table.SetMaskFlag(false); });
    for (int row = 1; row <= 6; ++row) {
        const std::string n = std::to_string(row);
        // In Row3TypedInto this expects p3, not the typed text.
        EXPECT_EQ(table.PasswordText(row), "p" + n) << "row " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, FailedSaveAndExit, ::testing::ValuesIn(kFailedSaveRows),
                         RowName<FailedSaveRow>);

TEST_F(CommandsTest, QuitHidesClosesAndEndsWithoutSaving) {
    // The file starts with contents other than the filled table's, so a save on the way out would
    // show in the bytes compared below.
    WriteFileBytes("Password.Txt", store::DefaultRecordFile());
    FillRows();
    Run([this] {
        forms::QuitButtonClick(window);
        log.push_back("ran past the end");
    });
    EXPECT_EQ(log, (std::vector<std::string>{"hide", "close", "end"}));
    EXPECT_EQ(FileBytes(), store::DefaultRecordFile());
}

TEST_F(CommandsTest, HelpAndAboutShowTheHelpWindow) {
    Run([this] { forms::HelpButtonClick(window); });
    Run([this] { forms::About1Click(window); });
    EXPECT_EQ(log, (std::vector<std::string>{"help", "help"}));
}

// The untick runs EncryptClick first, which restores from the slots while
// they still hold the passwords; only then are slots and cells emptied.
TEST_F(CommandsTest, ClearAllFieldsUnticksFirstThenEmptiesEverything) {
    // Both passes use the same table, so the second also fills rows that the first has cleared.
    for (const bool masked : {true, false}) {
        SCOPED_TRACE(masked ? "mask on" : "mask off");
        FillRows();
        Run([this, masked] { table.SetMaskFlag(masked); });
        log.clear();
        Run([this] { forms::ClearAllFieldsButtonClick(table); });
        if (masked) {
            // An empty slot 1 in this entry would mean the slots had been cleared before the
            // untick.
            EXPECT_EQ(log, std::vector<std::string>{"click, row 1 shows **, slot 1 p1"});
        } else {
            EXPECT_TRUE(log.empty()) << "with the mask off no click runs";
        }
        EXPECT_FALSE(table.MaskFlag());
        for (int row = 1; row <= 6; ++row) {
            EXPECT_EQ(store::RowLineOf(table, row), store::RowLine{});
            EXPECT_EQ(table.PlainPassword(row), "");
        }
        log.clear();
        Run([this] { forms::ClearAllFieldsButtonClick(table); });
        EXPECT_TRUE(log.empty()) << "a second clear runs no click";
    }
}

} // namespace
