// Every state of the mask (how the window got there) against every event
// that may change it: what the fields show, what the slots hold, the box,
// and the file.
#define QTEST_QPA_MOUSE_HANDLING // as in password_mask_test.cpp

#include "mask_fixture.h"
#include "row_names.h"

#include <QLineEdit>

namespace {

using namespace mask_test;

// How the window got to where the event finds it, as Reach builds it. Loaded and Saved start from
// a file whose first line is TRUE; the others start from FALSE, so any tick in them comes from a
// click.
enum class From { Off, Masked, Shown2, Loaded, Saved, Typed, Reopened };
// Tick and Untick are one and the same click on the box. The name says which way it goes from the
// row's starting state: Masked is ticked, so its click is an Untick, while Off and Reopened are
// unticked.
enum class Event { Background, Over1, Over2, Label, Tick, Untick, Save, Clear };

// One starting state, one event and what must hold afterwards. Only rows 1 and 2 have columns
// here, since rows 3 to 6 are empty in kTwoRows and are expected to stay empty.
struct TransitionRow {
    const char* name;
    From from;
    Event event;
    std::string field1, field2;
    // What PlainPassword returns for rows 1 and 2. The slots are empty until a tick fills them,
    // and an untick does not empty them: Masked_Untick still expects alpha and pw. A slot can
    // therefore differ from a field in the clear, as in Reopened_Over1 with beta shown and alpha
    // held.
    std::string slot1, slot2;
    bool ticked;
    std::string saved; // empty: the file is as it was
};

// clang-format off
const TransitionRow kTransitions[] = {
    {"Off_Background", From::Off, Event::Background, "alpha", "pw", "", "", false, ""},
    {"Off_Over2", From::Off, Event::Over2, "alpha", "pw", "", "", false, ""},
    {"Off_Tick", From::Off, Event::Tick, "*****", "**", "alpha", "pw", true, ""},
    {"Off_Save", From::Off, Event::Save, "alpha", "pw", "", "", false, "FALSE alpha pw"},
    {"Off_Clear", From::Off, Event::Clear, "", "", "", "", false, ""},

    {"Masked_Background", From::Masked, Event::Background, "*****", "**", "alpha", "pw", true, ""},
    {"Masked_Over2", From::Masked, Event::Over2, "*****", "pw", "alpha", "pw", true, ""},
    {"Masked_Label", From::Masked, Event::Label, "*****", "**", "alpha", "pw", true, ""},
    {"Masked_Untick", From::Masked, Event::Untick, "alpha", "pw", "alpha", "pw", false, ""},
    {"Masked_Save", From::Masked, Event::Save, "alpha", "pw", "alpha", "pw", true, "TRUE alpha pw"},
    {"Masked_Clear", From::Masked, Event::Clear, "", "", "", "", false, ""},

    {"Shown2_Background", From::Shown2, Event::Background, "*****", "**", "alpha", "pw", true, ""},
    {"Shown2_Over1", From::Shown2, Event::Over1, "alpha", "pw", "alpha", "pw", true, ""},
    {"Shown2_Over2", From::Shown2, Event::Over2, "*****", "pw", "alpha", "pw", true, ""},
    {"Shown2_Label", From::Shown2, Event::Label, "*****", "pw", "alpha", "pw", true, ""},
    {"Shown2_Untick", From::Shown2, Event::Untick, "alpha", "pw", "alpha", "pw", false, ""},
    {"Shown2_Save", From::Shown2, Event::Save, "alpha", "pw", "alpha", "pw", true, "TRUE alpha pw"},

    {"Loaded_Background", From::Loaded, Event::Background, "*****", "**", "alpha", "pw", true, ""},
    {"Loaded_Over1", From::Loaded, Event::Over1, "alpha", "**", "alpha", "pw", true, ""},
    {"Loaded_Untick", From::Loaded, Event::Untick, "alpha", "pw", "alpha", "pw", false, ""},
    {"Loaded_Save", From::Loaded, Event::Save, "alpha", "pw", "alpha", "pw", true, "TRUE alpha pw"},
    {"Loaded_Clear", From::Loaded, Event::Clear, "", "", "", "", false, ""},

    // After a save with the mask on, the next background move hides again.
    {"Saved_Background", From::Saved, Event::Background, "*****", "**", "alpha", "pw", true, "TRUE alpha pw"},
    {"Saved_Label", From::Saved, Event::Label, "alpha", "pw", "alpha", "pw", true, "TRUE alpha pw"},
    {"Saved_Untick", From::Saved, Event::Untick, "alpha", "pw", "alpha", "pw", false, "TRUE alpha pw"},
    {"Saved_Save", From::Saved, Event::Save, "alpha", "pw", "alpha", "pw", true, "TRUE alpha pw"},

    // What is typed into a hidden field is hidden by its own length, and
    // lost at a show, an untick and a save.
    {"Typed_Background", From::Typed, Event::Background, "******", "**", "alpha", "pw", true, ""},
    {"Typed_Over1", From::Typed, Event::Over1, "alpha", "**", "alpha", "pw", true, ""},
    {"Typed_Over2", From::Typed, Event::Over2, "*****z", "pw", "alpha", "pw", true, ""},
    {"Typed_Untick", From::Typed, Event::Untick, "alpha", "pw", "alpha", "pw", false, ""},
    {"Typed_Save", From::Typed, Event::Save, "alpha", "pw", "alpha", "pw", true, "TRUE alpha pw"},
    {"Typed_Clear", From::Typed, Event::Clear, "", "", "", "", false, ""},

    // The second tick captures the fields as they stand.
    {"Reopened_Over1", From::Reopened, Event::Over1, "beta", "pw", "alpha", "pw", false, ""},
    {"Reopened_Tick", From::Reopened, Event::Tick, "****", "**", "beta", "pw", true, ""},
    {"Reopened_Save", From::Reopened, Event::Save, "beta", "pw", "alpha", "pw", false, "FALSE beta pw"},
};
// clang-format on

class MaskTransition : public MaskTest, public ::testing::WithParamInterface<TransitionRow> {
protected:
    // Each case starts the window itself and leaves it ready for exactly one event. Nothing is
    // checked on the way, so a state that is reached wrongly shows up only in the expectations
    // after the event.
    void Reach(From from) {
        switch (from) {
        case From::Off:
            Start(RecordText("FALSE", kTwoRows));
            return;
        case From::Masked:
            Start(RecordText("FALSE", kTwoRows));
            ClickEncrypt();
            return;
        case From::Shown2:
            Start(RecordText("FALSE", kTwoRows));
            ClickEncrypt();
            // The move comes after the tick, so the fields read "*****" and "pw" here: one hidden,
            // one shown.
            MoveTo(kOver2);
            return;
        case From::Loaded:
            Start(RecordText("TRUE", kTwoRows));
            return;
        case From::Saved:
            Start(RecordText("TRUE", kTwoRows));
            // A save with the mask on leaves the passwords in the clear with the box still ticked.
            // That mix is what sets this state apart from Loaded.
            Save();
            return;
        // A letter typed behind the five asterisks of row 1.
        case From::Typed: {
            Start(RecordText("FALSE", kTwoRows));
            ClickEncrypt();
            QLineEdit* field = Field("Password", 1);
            field->setFocus();
            // Puts the cursor at the end and selects nothing, so that the letter is appended. The
            // field then reads "*****z" while the slot still holds alpha; with a selection the
            // letter would replace the asterisks instead.
            field->end(false);
            QTest::keyClicks(field, "z");
            return;
        }
        // Ticked and unticked again, then row 1 edited in the clear.
        case From::Reopened: {
            Start(RecordText("FALSE", kTwoRows));
            ClickEncrypt();
            // The second click unticks the box and puts alpha and pw back into the fields; the
            // slots keep their copies.
            ClickEncrypt();
            QLineEdit* field = Field("Password", 1);
            // Typing replaces the selection, so the field becomes beta and not alphabeta. The slot
            // keeps alpha, because nothing is captured until the next tick.
            field->selectAll();
            QTest::keyClicks(field, "beta");
            return;
        }
        }
    }
    // Moves and clicks go through the window as pointer events, so the receiving widget is found
    // from the point. Save is the exception: it triggers the menu action directly and leaves the
    // pointer where it was.
    void Happen(Event event) {
        switch (event) {
        case Event::Background:
            MoveTo(kBackground);
            return;
        case Event::Over1:
            MoveTo(kOver1);
            return;
        case Event::Over2:
            MoveTo(kOver2);
            return;
        case Event::Label:
            // The label is a control and not background, so this move must not hide what is shown:
            // Shown2_Label still expects pw in field 2.
            MoveTo(kOverLabel3);
            return;
        case Event::Tick:
            ClickEncrypt();
            return;
        case Event::Untick:
            ClickEncrypt();
            return;
        case Event::Save:
            Save();
            return;
        case Event::Clear:
            ClickAt(kClearButton);
            return;
        }
    }
};

// The order matters: reach the state, remember the file, let the event happen, then compare
// everything at once. Each row gets its own window and so does not depend on the others.
TEST_P(MaskTransition, ShowsHoldsTicksAndSavesAsTheTableSays) {
    const TransitionRow& c = GetParam();
    Reach(c.from);
    // Read after Reach, so that a save which belongs to the starting state is not taken for a
    // change made by the event.
    const std::string before = FileBytes();
    Happen(c.event);
    EXPECT_EQ(Shown(), (std::vector<std::string>{c.field1, c.field2, "", "", "", ""}));
    EXPECT_EQ(Slots(), (std::vector<std::string>{c.slot1, c.slot2, "", "", "", ""}));
    EXPECT_EQ(Encrypt()->isChecked(), c.ticked);
    // Holds in every row, also in those that load a TRUE file: the mask flag from the file is back
    // at false once the window is up, and only the box says whether the mask is on.
    EXPECT_EQ(Main().MaskFromFile(), store::kMaskFalse);
    if (c.saved.empty()) {
        // Compares the whole file byte for byte, so an unexpected write of any row is noticed, not
        // just one of the two passwords.
        EXPECT_EQ(FileBytes(), before);
    } else {
        // The Saved rows come here even when their event writes nothing, since their file already
        // has TRUE and the two passwords from the save in Reach.
        EXPECT_EQ(SavedPasswords(), c.saved);
    }
    EXPECT_TRUE(reported.empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, MaskTransition, ::testing::ValuesIn(kTransitions),
                         RowName<TransitionRow>);

} // namespace
