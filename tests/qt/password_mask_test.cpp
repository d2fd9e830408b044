// Pointer events go in through the window system layer, so that Qt picks the
// receiving widget (and holds the implicit grab) as it does on a desktop.
// Only the QWindow overloads are called: the QWidget ones are inline and this
// macro changes their bodies, while other test files include <QTest> without it.
#define QTEST_QPA_MOUSE_HANDLING

#include "faulty_file_system_posix.h"
#include "forms/commands.h"
#include "forms/password_mask.h"
#include "mask_fixture.h"
#include "row_names.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QTest>
#include <QWindow>
#include <cerrno>
#include <functional>
#include <map>

namespace {

using namespace mask_test;

// Declared ahead because the two types need each other: the row holds a pointer to a member of the
// class, and the class takes the row as its parameter type.
class MaskToggle;
// One way to change the box. The argument of `toggle` is the state wanted afterwards; ways that
// can only flip the box ignore it and rely on being called in turn, first to tick and then to
// untick.
struct ToggleRow {
    const char* name;
    void (MaskToggle::*toggle)(bool ticked);
};

// The ways are public because the table below takes their addresses from outside the class.
class MaskToggle : public MaskTest, public ::testing::WithParamInterface<ToggleRow> {
public:
    void ByPointer(bool) { ClickEncrypt(); }
    // The space key acts on the widget with the focus, so the box gets the focus first.
    void BySpace(bool) {
        Encrypt()->setFocus();
        QTest::keyClick(Encrypt(), Qt::Key_Space);
    }
    // Shortcuts work only in the active window, hence the wait. A failed ASSERT leaves just this
    // method, not the test, which then goes on and fails at its own check of the box.
    void ByAccessKey(bool ticked) {
        Main().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
        // The key goes to a text field on purpose: the access key has to reach the box from
        // wherever the focus is.
        QTest::keyClick(Field("Service", 1), Qt::Key_M, Qt::AltModifier);
        // An access key clicks the box at once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Encrypt()->isChecked() == ticked; }));
    }
    void BySetChecked(bool ticked) { Encrypt()->setChecked(ticked); }
    void BySetMaskFlag(bool ticked) { Main().SetMaskFlag(ticked); }
};

const ToggleRow kToggles[] = {
    {"pointer", &MaskToggle::ByPointer},         {"space", &MaskToggle::BySpace},
    {"Alt_M", &MaskToggle::ByAccessKey},         {"setChecked", &MaskToggle::BySetChecked},
    {"SetMaskFlag", &MaskToggle::BySetMaskFlag},
};

// Ticks and unticks by one way and expects the full effect both times: masking and capture on the
// tick, restoring on the untick. A way that changed only the check mark would fail at the fields.
TEST_P(MaskToggle, RunsTheClickHandler) {
    const auto toggle = GetParam().toggle;
    Start(RecordText("FALSE", kTwoRows));
    (this->*toggle)(true);
    EXPECT_TRUE(Encrypt()->isChecked());
    EXPECT_EQ(Shown(), kMasked);
    EXPECT_EQ(Slots(), kPlain);
    // Changes the field behind the mask without touching its slot, which still holds pw. Without
    // this edit the last check could not tell a restore from the slots from a field left alone.
    Main().SetPasswordText(2, "new");
    (this->*toggle)(false);
    EXPECT_FALSE(Encrypt()->isChecked());
    EXPECT_EQ(Shown(), kPlain) << "the untick restores the slots over the edit";
}

INSTANTIATE_TEST_SUITE_P(EveryWay, MaskToggle, ::testing::ValuesIn(kToggles), RowName<ToggleRow>);

// `masks` says whether this first line must bring the window up with the box ticked and the fields
// hidden.
struct FirstLineRow {
    const char* name;
    std::string firstLine;
    bool masks;
};

// Apart from the two regular values these are near misses of TRUE in case, spaces and length, so a
// comparison that trims, ignores case or looks only at the start would fail.
const FirstLineRow kFirstLines[] = {
    {"TRUE", "TRUE", true},
    {"FALSE", "FALSE", false},
    {"capitalised", "True", false},
    {"lower_case", "true", false},
    {"trailing_space", "TRUE ", false},
    {"leading_space", " TRUE", false},
    {"longer", "TRUEX", false},
    {"empty", "", false},
};

// Adds nothing but the parameter type, so that these rows run with the mask fixture.
class MaskFirstLine : public MaskTest, public ::testing::WithParamInterface<FirstLineRow> {};

// Only "TRUE" masks, before the window is first shown.
TEST_P(MaskFirstLine, MasksBeforeTheWindowIsFirstShownOnlyWhenTrue) {
    const FirstLineRow& c = GetParam();
    struct Seen {
        bool ticked = false;
        std::vector<std::string> fields, plain;
    };
    // A list and not a single value, so that a second show of the window is noticed by the size
    // check below.
    std::vector<Seen> atShow;
    Watcher watcher([&](QObject* watched, QEvent* event) {
        if (event->type() == QEvent::Show && watched == qt::Password) {
            atShow.push_back({qt::Password->MaskFlag(), Shown(), Slots()});
        }
    });
    // Installed on the application before Start, because the window is created and shown within
    // Start and there is no object to watch yet. The filter then sees the events of all widgets
    // and picks out the main window's show, before the window itself handles it.
    qApp->installEventFilter(&watcher);
    Start(RecordText(c.firstLine, kTwoRows));
    qApp->removeEventFilter(&watcher);
    // Must be an ASSERT, as the lines below read the first entry.
    ASSERT_EQ(atShow.size(), 1u);
    EXPECT_EQ(atShow[0].ticked, c.masks);
    EXPECT_EQ(atShow[0].fields, c.masks ? kMasked : kPlain);
    // Captured once, from the loaded text: not from asterisks.
    EXPECT_EQ(atShow[0].plain, c.masks ? kPlain : kNone);
    EXPECT_EQ(Main().MaskFromFile(), store::kMaskFalse);
}

INSTANTIATE_TEST_SUITE_P(FirstLines, MaskFirstLine, ::testing::ValuesIn(kFirstLines),
                         RowName<FirstLineRow>);

TEST_F(MaskTest, BackgroundPointsHideAndControlsDoNot) {
    // No two of the texts are equal, so a password that turns up in the wrong row is noticed.
    const std::vector<std::string> six = {"one", "two2", "three", "four4", "five5x", "sixsixs"};
    std::vector<std::string> rows;
    for (const std::string& password : six) {
        rows.push_back("s|~|n|~|" + password + "|~|;");
    }
    Start(RecordText("TRUE", rows));
    // The expected fields when the first `shownUpTo` rows are shown and the rest hidden by their
    // own length. stars(2) gives "one", "two2", then five, five, six and seven asterisks.
    const auto stars = [&](size_t shownUpTo) {
        std::vector<std::string> texts;
        for (size_t i = 0; i < six.size(); ++i) {
            texts.push_back(i < shownUpTo ? six[i] : std::string(six[i].size(), '*'));
        }
        return texts;
    };
    ASSERT_EQ(Shown(), stars(0));

    // Field to field with no background move between: each move shows its
    // own field and leaves the others as they are.
    for (size_t i = 0; i < 6; ++i) {
        MoveTo(Over("Password" + std::to_string(i + 1)));
        EXPECT_EQ(Shown(), stars(i + 1)) << "after the move over field " << i + 1;
    }

    // Points are relative to the central widget, which lies below the menu bar, so a negative y
    // reaches up into the bar and, beyond its height, into the title bar.
    const int menuBarHeight = Main().menuBar()->height();
    // Every control of the window (the shown password fields too), then
    // what lies outside the client area.
    struct Spot {
        std::string name;
        QPoint point;
    };
    std::vector<Spot> controls;
    for (const forms::Control& control : forms::MainForm().controls) {
        controls.push_back({control.name, Over(control.name)});
    }
    controls.push_back({"menu bar", {10, -menuBarHeight / 2}});
    controls.push_back({"title bar", {100, -menuBarHeight - 10}});
    controls.push_back({"left of the window", {-30, 100}});
    for (const auto& control : controls) {
        SCOPED_TRACE(control.name);
        // The three spots outside the central widget have no child to look up. For the others this
        // proves that the point hits the named control and not one lying over it.
        if (Central()->rect().contains(control.point)) {
            ASSERT_EQ(ChildName(control.point), control.name);
        }
        MoveTo(control.point);
        EXPECT_EQ(Shown(), stars(6));
    }

    const QPoint background[] = {kBackground, {300, 225}, {10, 60},
                                 {300, 78},   {406, 60},  {530, 275}};
    for (const QPoint point : background) {
        SCOPED_TRACE(std::to_string(point.x()) + "," + std::to_string(point.y()));
        // Makes sure that no control lies at the point; otherwise the move would test something
        // else.
        ASSERT_EQ(ChildName(point), "");
        // Shows the first and the last field again, since the previous round hid them all and the
        // next move would have nothing to hide.
        MoveTo(kOver1);
        MoveTo(Over("Password6"));
        ASSERT_EQ(Shown()[0], "one");
        ASSERT_EQ(Shown()[5], "sixsixs");
        MoveTo(point);
        EXPECT_EQ(Shown(), stars(0));
    }
    // All the showing and hiding above has left the captured passwords as they were loaded.
    EXPECT_EQ(Slots(), six);
}

TEST_F(MaskTest, DragFromTheBackgroundOverTheFieldsShowsNothing) {
    Start(RecordText("TRUE", kTwoRows));
    MoveTo(kOver1);
    ASSERT_EQ(Shown()[0], "alpha");
    // Counts who receives the moves, as the texts alone would not tell a held grab from moves that
    // never arrived.
    EventCount moves(QEvent::MouseMove);
    moves.Watch(Central());
    for (QLineEdit* field : PasswordFields()) {
        moves.Watch(field);
    }

    PressAt(kBackground);
    EXPECT_EQ(Shown(), kMasked) << "the pointer reached the background";
    // Reaching the background for the press may itself count as a move, so the count starts from
    // here, with the button down.
    moves.Reset();
    MoveTo(kOver1);
    MoveTo(kOver2);
    EXPECT_EQ(Shown(), kMasked);
    // Whatever shows while the button is held is hidden by the next move,
    // since the background keeps the moves.
    forms::PasswordMouseMove(Main(), 2);
    ASSERT_EQ(Shown()[1], "pw");
    MoveTo(kOver2 + QPoint(10, 0));
    EXPECT_EQ(Shown(), kMasked);
    // The two moves over the fields and the one after the direct call, all made with the button
    // down.
    EXPECT_EQ(moves[Central()], 3);
    EXPECT_EQ(moves.Total(), 3) << "no password field saw a move";

    ReleaseAt(kOver2 + QPoint(10, 0));
    EXPECT_EQ(Shown(), kMasked);
    // The release alone shows nothing; it takes one more move, which now goes to the field under
    // the pointer.
    MoveTo(kOver2 + QPoint(20, 0));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"*****", "pw", "", "", "", ""}))
        << "released, the field under the pointer has its moves again";
}

TEST_F(MaskTest, MovesThatChangeNothingNeitherRedrawNorSignal) {
    Start(RecordText("TRUE", kTwoRows));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main()));
    QLineEdit* first = Field("Password", 1);
    QLineEdit* second = Field("Password", 2);
    // Rewriting a field's text, even the same text, would also move its cursor.
    first->setCursorPosition(2);
    // Lets the first paints and the one for the cursor go by before anything is counted.
    QApplication::processEvents();
    // A field gets an entry only when its text changes, so an empty map means that no field
    // signalled at all.
    std::map<QLineEdit*, int> changes;
    for (QLineEdit* field : PasswordFields()) {
        QObject::connect(field, &QLineEdit::textChanged, [&changes, field] { ++changes[field]; });
    }
    EventCount paints(QEvent::Paint);
    EventCount moves(QEvent::MouseMove);
    for (QLineEdit* field : PasswordFields()) {
        paints.Watch(field);
        moves.Watch(field);
    }
    moves.Watch(Central());

    for (const QPoint point : {kBackground, QPoint(300, 225), QPoint(10, 60), kBackground}) {
        MoveTo(point);
    }
    QApplication::processEvents();
    // Proves that the moves did arrive; without it the checks for no change would pass even if
    // nothing had been delivered.
    EXPECT_EQ(moves[Central()], 4);
    EXPECT_TRUE(changes.empty()) << "already hidden";
    EXPECT_EQ(paints.Total(), 0);
    // A rewrite would have put the cursor at 5, behind the last asterisk.
    EXPECT_EQ(first->cursorPosition(), 2);

    MoveTo(kOver2);
    QApplication::processEvents();
    // Compares the whole map, so one change of field 2 and none in any other field.
    EXPECT_EQ(changes, (std::map<QLineEdit*, int>{{second, 1}}));
    EXPECT_GE(paints[second], 1) << "a change does redraw";
    // All paints belong to field 2, so showing one field does not redraw its neighbours.
    EXPECT_EQ(paints.Total(), paints[second]);

    second->setCursorPosition(1);
    // Moving the cursor redraws the field, so that paint has to be over before the counts are
    // cleared.
    QApplication::processEvents();
    paints.Reset();
    moves.Reset();
    // Three points within field 2, which is already shown.
    for (const QPoint point : {QPoint(290, 85), QPoint(350, 95), QPoint(390, 82)}) {
        MoveTo(point);
    }
    QApplication::processEvents();
    EXPECT_EQ(moves[second], 3);
    EXPECT_EQ(changes[second], 1) << "already shown";
    EXPECT_EQ(paints.Total(), 0);
    EXPECT_EQ(second->cursorPosition(), 1);

    MoveTo(kBackground);
    MoveTo(QPoint(300, 225));
    // The first background move hides field 2, its second change; the other finds it hidden and
    // changes nothing.
    EXPECT_EQ(changes, (std::map<QLineEdit*, int>{{second, 2}}));
}

// After a masked save the fields already show the slots' texts, so the untick writes back what is
// there and no field signals a change. The box alone decides the flag of the next save.
TEST_F(MaskTest, UntickAfterMaskedSaveChangesNothingAndNextSaveWritesFalse) {
    Start(RecordText("TRUE", kTwoRows));
    Save();
    ASSERT_EQ(SavedPasswords(), "TRUE alpha pw");
    int changes = 0;
    for (QLineEdit* field : PasswordFields()) {
        QObject::connect(field, &QLineEdit::textChanged, [&changes] { ++changes; });
    }
    ClickEncrypt();
    EXPECT_FALSE(Encrypt()->isChecked());
    EXPECT_EQ(Shown(), kPlain);
    EXPECT_EQ(changes, 0);
    Save();
    EXPECT_EQ(SavedPasswords(), "FALSE alpha pw");
    EXPECT_TRUE(reported.empty());
}

// The first line said TRUE, but the load did not finish. The window must then be unmasked, with no
// mask left pending, so that the first tick by hand captures what was typed and does not treat it
// as already masked.
TEST_F(MaskTest, LoadFailingAfterTrueLeavesNothingUncapturedForLater) {
    FaultyFileSystem faulty;
    // The flag line arrives in the first read; the second read fails.
    faulty.readLimit = 8;
    faulty.FailAt(FaultyFileSystem::Step::Read, On::File, EIO, 2);
    {
        // The faults apply to the load only; the save at the end runs after this block and must
        // succeed.
        platform::ScopedFileSystem scoped(faulty);
        Start(RecordText("TRUE", kTwoRows));
    }
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(Main().MaskFromFile(), store::kMaskFalse);
    EXPECT_FALSE(Encrypt()->isChecked());

    QTest::keyClicks(Field("Password", 1), "typed");
    ClickEncrypt();
    // Five asterisks for the five letters just typed.
    EXPECT_EQ(Shown()[0], "*****") << "the tick masks";
    EXPECT_EQ(Main().PlainPassword(1), "typed") << "the tick captures";
    ClickEncrypt();
    EXPECT_EQ(Shown()[0], "typed");
    Save();
    // The space at the end is SavedPasswords' separator before the second password, which is
    // empty.
    EXPECT_EQ(SavedPasswords(), "FALSE typed ");
    EXPECT_EQ(reported.size(), 1u);
}

} // namespace
