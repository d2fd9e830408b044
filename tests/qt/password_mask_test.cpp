// Pointer events go in through the window system layer, so that Qt picks the
// receiving widget (and holds the implicit grab) as it does on a desktop.
// Only the QWindow overloads are called: the QWidget ones are inline and this
// macro changes their bodies, while other test files include <QTest> without it.
#define QTEST_QPA_MOUSE_HANDLING

#include "faulty_file_system_posix.h"
#include "form_rows.h"
#include "forms/commands.h"
#include "forms/password_mask.h"
#include "record_text.h"
#include "store/record_file.h"
#include "window_fixture_qt.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QTest>
#include <QWindow>
#include <cerrno>
#include <functional>
#include <map>

namespace {

const std::vector<std::string> kTwoRows = {
    "a|~|x|~|alpha|~|;", "b|~|y|~|pw|~|Work|~|;", kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow};

// Central-widget points: over nothing, over password fields 1 and 2, over
// the Password: label, and at the Mask Passwords and Clear All Fields boxes.
const QPoint kBackground(10, 230);
QPoint Over(const std::string& control) {
    const forms::Point centre = CentreOf(control);
    return {centre.x, centre.y};
}
const QPoint kOver1 = Over("Password1");
const QPoint kOver2 = Over("Password2");
const QPoint kOverLabel3 = Over("Label3");
const QPoint kEncryptBox = Over("Encrypt");
const QPoint kClearButton = Over("ClearAllFieldsButton");

// Calls `seen` for every event `watched` receives, before the receiver.
class Watcher final : public QObject {
public:
    explicit Watcher(std::function<void(QObject*, QEvent*)> seen) : seen_(std::move(seen)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        seen_(watched, event);
        return false;
    }

private:
    std::function<void(QObject*, QEvent*)> seen_;
};

// Counts events of one type per receiver.
class EventCount final : public QObject {
public:
    explicit EventCount(QEvent::Type type) : type_(type) {}
    void Watch(QObject* object) { object->installEventFilter(this); }
    int operator[](QObject* object) const {
        const auto found = counts_.find(object);
        return found != counts_.end() ? found->second : 0;
    }
    int Total() const {
        int total = 0;
        for (const auto& [object, count] : counts_) {
            total += count;
        }
        return total;
    }
    void Reset() { counts_.clear(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == type_) {
            ++counts_[watched];
        }
        return false;
    }

private:
    QEvent::Type type_;
    std::map<QObject*, int> counts_;
};

class MaskTest : public WindowFixture {
protected:
    QWidget* Central() { return Main().centralWidget(); }
    QWindow* Window() { return Main().windowHandle(); }

    // A point of the central widget in the coordinates of the window system's window.
    QPoint ToWindow(QPoint point) { return Window()->mapFromGlobal(Central()->mapToGlobal(point)); }
    void MoveTo(QPoint point) { QTest::mouseMove(Window(), ToWindow(point)); }
    void PressAt(QPoint point) {
        QTest::mousePress(Window(), Qt::LeftButton, Qt::NoModifier, ToWindow(point));
    }
    void ReleaseAt(QPoint point) {
        QTest::mouseRelease(Window(), Qt::LeftButton, Qt::NoModifier, ToWindow(point));
    }
    void ClickAt(QPoint point) {
        QTest::mouseClick(Window(), Qt::LeftButton, Qt::NoModifier, ToWindow(point));
    }
    // Clicks the Mask Passwords box with the pointer.
    void ClickEncrypt() { ClickAt(kEncryptBox); }
    void Save() { Find<QAction>("Save1")->trigger(); }

    std::vector<std::string> Shown() {
        std::vector<std::string> texts;
        for (int row = 1; row <= 6; ++row) {
            texts.push_back(Main().PasswordText(row));
        }
        return texts;
    }
    std::vector<std::string> Slots() {
        std::vector<std::string> texts;
        for (int row = 1; row <= 6; ++row) {
            texts.push_back(Main().PlainPassword(row));
        }
        return texts;
    }
    // "FLAG pw1 pw2": the record file's first line and its first two passwords.
    std::string SavedPasswords() {
        const std::string bytes = FileBytes();
        std::vector<std::string> lines;
        for (size_t at = 0; at < bytes.size();) {
            const size_t end = bytes.find(kCrLf, at);
            lines.push_back(bytes.substr(at, end - at));
            at = end == std::string::npos ? bytes.size() : end + kCrLf.size();
        }
        if (lines.size() < 3) {
            return "(short file)";
        }
        return lines[0] + " " + store::ParseRowLine(lines[1]).password + " " +
               store::ParseRowLine(lines[2]).password;
    }
    std::vector<QLineEdit*> PasswordFields() {
        std::vector<QLineEdit*> fields;
        for (int row = 1; row <= 6; ++row) {
            fields.push_back(Field("Password", row));
        }
        return fields;
    }
    std::string ChildName(QPoint point) {
        const QWidget* child = Central()->childAt(point);
        return child != nullptr ? child->objectName().toStdString() : "";
    }
};

const std::vector<std::string> kPlain = {"alpha", "pw", "", "", "", ""};
const std::vector<std::string> kMasked = {"*****", "**", "", "", "", ""};
const std::vector<std::string> kNone = {"", "", "", "", "", ""};

TEST_F(MaskTest, TransitionTable) {
    enum class From { Off, Masked, Shown2, Loaded, Saved, Typed, Reopened };
    enum class Event { Background, Over1, Over2, Label, Tick, Untick, Save, Clear };
    const char* const fromNames[] = {"off",   "masked", "row 2 shown", "loaded TRUE",
                                     "saved", "typed",  "reopened"};
    const char* const eventNames[] = {
        "background move", "move over 1", "move over 2", "move over label", "tick",
        "untick",          "save",        "clear"};
    const std::function<void()> reach[] = {
        [this] { Start(RecordText("FALSE", kTwoRows)); },
        [this] {
            Start(RecordText("FALSE", kTwoRows));
            ClickEncrypt();
        },
        [this] {
            Start(RecordText("FALSE", kTwoRows));
            ClickEncrypt();
            MoveTo(kOver2);
        },
        [this] { Start(RecordText("TRUE", kTwoRows)); },
        [this] {
            Start(RecordText("TRUE", kTwoRows));
            Save();
        },
        // A letter typed behind the five asterisks of row 1.
        [this] {
            Start(RecordText("FALSE", kTwoRows));
            ClickEncrypt();
            QLineEdit* field = Field("Password", 1);
            field->setFocus();
            field->end(false);
            QTest::keyClicks(field, "z");
        },
        // Ticked and unticked again, then row 1 edited in the clear.
        [this] {
            Start(RecordText("FALSE", kTwoRows));
            ClickEncrypt();
            ClickEncrypt();
            QLineEdit* field = Field("Password", 1);
            field->selectAll();
            QTest::keyClicks(field, "beta");
        },
    };
    const std::function<void()> happen[] = {
        [this] { MoveTo(kBackground); },
        [this] { MoveTo(kOver1); },
        [this] { MoveTo(kOver2); },
        [this] { MoveTo(kOverLabel3); },
        [this] { ClickEncrypt(); },
        [this] { ClickEncrypt(); },
        [this] { Save(); },
        [this] { ClickAt(kClearButton); },
    };
    struct Case {
        From from;
        Event event;
        std::string field1, field2;
        std::string slot1, slot2;
        bool ticked;
        std::string saved; // empty: the file is as it was
    };
    // clang-format off
    const Case cases[] = {
        {From::Off, Event::Background, "alpha", "pw", "", "", false, ""},
        {From::Off, Event::Over2, "alpha", "pw", "", "", false, ""},
        {From::Off, Event::Tick, "*****", "**", "alpha", "pw", true, ""},
        {From::Off, Event::Save, "alpha", "pw", "", "", false, "FALSE alpha pw"},
        {From::Off, Event::Clear, "", "", "", "", false, ""},

        {From::Masked, Event::Background, "*****", "**", "alpha", "pw", true, ""},
        {From::Masked, Event::Over2, "*****", "pw", "alpha", "pw", true, ""},
        {From::Masked, Event::Label, "*****", "**", "alpha", "pw", true, ""},
        {From::Masked, Event::Untick, "alpha", "pw", "alpha", "pw", false, ""},
        {From::Masked, Event::Save, "alpha", "pw", "alpha", "pw", true, "TRUE alpha pw"},
        {From::Masked, Event::Clear, "", "", "", "", false, ""},

        {From::Shown2, Event::Background, "*****", "**", "alpha", "pw", true, ""},
        {From::Shown2, Event::Over1, "alpha", "pw", "alpha", "pw", true, ""},
        {From::Shown2, Event::Over2, "*****", "pw", "alpha", "pw", true, ""},
        {From::Shown2, Event::Label, "*****", "pw", "alpha", "pw", true, ""},
        {From::Shown2, Event::Untick, "alpha", "pw", "alpha", "pw", false, ""},
        {From::Shown2, Event::Save, "alpha", "pw", "alpha", "pw", true, "TRUE alpha pw"},

        {From::Loaded, Event::Background, "*****", "**", "alpha", "pw", true, ""},
        {From::Loaded, Event::Over1, "alpha", "**", "alpha", "pw", true, ""},
        {From::Loaded, Event::Untick, "alpha", "pw", "alpha", "pw", false, ""},
        {From::Loaded, Event::Save, "alpha", "pw", "alpha", "pw", true, "TRUE alpha pw"},
        {From::Loaded, Event::Clear, "", "", "", "", false, ""},

        // After a save with the mask on, the next background move hides again.
        {From::Saved, Event::Background, "*****", "**", "alpha", "pw", true, "TRUE alpha pw"},
        {From::Saved, Event::Label, "alpha", "pw", "alpha", "pw", true, "TRUE alpha pw"},
        {From::Saved, Event::Untick, "alpha", "pw", "alpha", "pw", false, "TRUE alpha pw"},
        {From::Saved, Event::Save, "alpha", "pw", "alpha", "pw", true, "TRUE alpha pw"},

        // What is typed into a hidden field is hidden by its own length, and
        // lost at a show, an untick and a save.
        {From::Typed, Event::Background, "******", "**", "alpha", "pw", true, ""},
        {From::Typed, Event::Over1, "alpha", "**", "alpha", "pw", true, ""},
        {From::Typed, Event::Over2, "*****z", "pw", "alpha", "pw", true, ""},
        {From::Typed, Event::Untick, "alpha", "pw", "alpha", "pw", false, ""},
        {From::Typed, Event::Save, "alpha", "pw", "alpha", "pw", true, "TRUE alpha pw"},
        {From::Typed, Event::Clear, "", "", "", "", false, ""},

        // The second tick captures the fields as they stand.
        {From::Reopened, Event::Over1, "beta", "pw", "alpha", "pw", false, ""},
        {From::Reopened, Event::Tick, "****", "**", "beta", "pw", true, ""},
        {From::Reopened, Event::Save, "beta", "pw", "alpha", "pw", false, "FALSE beta pw"},
    };
    // clang-format on
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        const auto from = static_cast<size_t>(c.from);
        const auto event = static_cast<size_t>(c.event);
        SCOPED_TRACE(std::string(fromNames[from]) + " + " + eventNames[event]);
        reach[from]();
        const std::string before = FileBytes();
        happen[event]();
        EXPECT_EQ(Shown(), (std::vector<std::string>{c.field1, c.field2, "", "", "", ""}));
        EXPECT_EQ(Slots(), (std::vector<std::string>{c.slot1, c.slot2, "", "", "", ""}));
        EXPECT_EQ(Encrypt()->isChecked(), c.ticked);
        EXPECT_EQ(Main().MaskFromFile(), store::kMaskFalse);
        if (c.saved.empty()) {
            EXPECT_EQ(FileBytes(), before);
        } else {
            EXPECT_EQ(SavedPasswords(), c.saved);
        }
        EXPECT_TRUE(reported.empty());
    }
}

TEST_F(MaskTest, EveryWayOfTogglingTheBoxRunsTheClickHandler) {
    const struct {
        const char* name;
        std::function<void(bool)> toggle;
    } ways[] = {
        {"pointer",
         [this](bool) {
             ClickEncrypt();
         }},
        {"space",
         [this](bool) {
             Encrypt()->setFocus();
             QTest::keyClick(Encrypt(), Qt::Key_Space);
         }},
        {"Alt+M",
         [this](bool ticked) {
             Main().activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
             QTest::keyClick(Field("Service", 1), Qt::Key_M, Qt::AltModifier);
             // An access key clicks the box at once.
             EXPECT_TRUE(QTest::qWaitFor([&] { return Encrypt()->isChecked() == ticked; }));
         }},
        {"setChecked",
         [this](bool ticked) {
             Encrypt()->setChecked(ticked);
         }},
        {"SetMaskFlag",
         [this](bool ticked) {
             Main().SetMaskFlag(ticked);
         }},
    };
    for (const auto& way : ways) {
        TearDown();
        SetUp();
        SCOPED_TRACE(way.name);
        Start(RecordText("FALSE", kTwoRows));
        way.toggle(true);
        EXPECT_TRUE(Encrypt()->isChecked());
        EXPECT_EQ(Shown(), kMasked);
        EXPECT_EQ(Slots(), kPlain);
        Main().SetPasswordText(2, "new");
        way.toggle(false);
        EXPECT_FALSE(Encrypt()->isChecked());
        EXPECT_EQ(Shown(), kPlain) << "the untick restores the slots over the edit";
    }
}

TEST_F(MaskTest, FirstLineTrueMasksBeforeTheWindowIsFirstShown) {
    const struct {
        std::string firstLine;
        bool masks;
    } cases[] = {
        {"TRUE", true},   {"FALSE", false}, {"True", false},  {"true", false},
        {"TRUE ", false}, {" TRUE", false}, {"TRUEX", false}, {"", false},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        SCOPED_TRACE("first line \"" + c.firstLine + "\"");
        struct Seen {
            bool ticked = false;
            std::vector<std::string> fields, plain;
        };
        std::vector<Seen> atShow;
        Watcher watcher([&](QObject* watched, QEvent* event) {
            if (event->type() == QEvent::Show && watched == qt::Password) {
                atShow.push_back({qt::Password->MaskFlag(), Shown(), Slots()});
            }
        });
        qApp->installEventFilter(&watcher);
        Start(RecordText(c.firstLine, kTwoRows));
        qApp->removeEventFilter(&watcher);
        ASSERT_EQ(atShow.size(), 1u);
        EXPECT_EQ(atShow[0].ticked, c.masks);
        EXPECT_EQ(atShow[0].fields, c.masks ? kMasked : kPlain);
        // Captured once, from the loaded text: not from asterisks.
        EXPECT_EQ(atShow[0].plain, c.masks ? kPlain : kNone);
        EXPECT_EQ(Main().MaskFromFile(), store::kMaskFalse);
    }
}

TEST_F(MaskTest, BackgroundPointsHideAndControlsDoNot) {
    const std::vector<std::string> six = {"one", "two2", "three", "four4", "five5x", "sixsixs"};
    std::vector<std::string> rows;
    for (const std::string& password : six) {
        rows.push_back("s|~|n|~|" + password + "|~|;");
    }
    Start(RecordText("TRUE", rows));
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
        ASSERT_EQ(ChildName(point), "");
        MoveTo(kOver1);
        MoveTo(Over("Password6"));
        ASSERT_EQ(Shown()[0], "one");
        ASSERT_EQ(Shown()[5], "sixsixs");
        MoveTo(point);
        EXPECT_EQ(Shown(), stars(0));
    }
    EXPECT_EQ(Slots(), six);
}

TEST_F(MaskTest, DragFromTheBackgroundOverTheFieldsShowsNothing) {
    Start(RecordText("TRUE", kTwoRows));
    MoveTo(kOver1);
    ASSERT_EQ(Shown()[0], "alpha");
    EventCount moves(QEvent::MouseMove);
    moves.Watch(Central());
    for (QLineEdit* field : PasswordFields()) {
        moves.Watch(field);
    }

    PressAt(kBackground);
    EXPECT_EQ(Shown(), kMasked) << "the pointer reached the background";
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
    EXPECT_EQ(moves[Central()], 3);
    EXPECT_EQ(moves.Total(), 3) << "no password field saw a move";

    ReleaseAt(kOver2 + QPoint(10, 0));
    EXPECT_EQ(Shown(), kMasked);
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
    QApplication::processEvents();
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
    EXPECT_EQ(moves[Central()], 4);
    EXPECT_TRUE(changes.empty()) << "already hidden";
    EXPECT_EQ(paints.Total(), 0);
    EXPECT_EQ(first->cursorPosition(), 2);

    MoveTo(kOver2);
    QApplication::processEvents();
    EXPECT_EQ(changes, (std::map<QLineEdit*, int>{{second, 1}}));
    EXPECT_GE(paints[second], 1) << "a change does redraw";
    EXPECT_EQ(paints.Total(), paints[second]);

    second->setCursorPosition(1);
    QApplication::processEvents();
    paints.Reset();
    moves.Reset();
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
    EXPECT_EQ(changes, (std::map<QLineEdit*, int>{{second, 2}}));
}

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

TEST_F(MaskTest, LoadFailingAfterTrueLeavesNothingUncapturedForLater) {
    FaultyFileSystem faulty;
    // The flag line arrives in the first read; the second read fails.
    faulty.readLimit = 8;
    faulty.FailAt(FaultyFileSystem::Step::Read, On::File, EIO, 2);
    {
        platform::ScopedFileSystem scoped(faulty);
        Start(RecordText("TRUE", kTwoRows));
    }
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(Main().MaskFromFile(), store::kMaskFalse);
    EXPECT_FALSE(Encrypt()->isChecked());

    QTest::keyClicks(Field("Password", 1), "typed");
    ClickEncrypt();
    EXPECT_EQ(Shown()[0], "*****") << "the tick masks";
    EXPECT_EQ(Main().PlainPassword(1), "typed") << "the tick captures";
    ClickEncrypt();
    EXPECT_EQ(Shown()[0], "typed");
    Save();
    EXPECT_EQ(SavedPasswords(), "FALSE typed ");
    EXPECT_EQ(reported.size(), 1u);
}

} // namespace
