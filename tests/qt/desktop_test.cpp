// What a person meets on a desktop beyond the layout: keys with Alt, what a
// screen reader reads, and colours that read under any theme.
#include "forms/form.h"
#include "qt/controls.h"
#include "qt/fonts_and_icon.h"
#include "record_text.h"
#include "window_fixture_qt.h"

#include <QAccessible>
#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <cmath>

namespace {

// One filled record, with service "mail", login name "me", password "pw" and "Work" as its last
// field; the other five are empty.
const std::string kOneRow = RecordText(
    "FALSE", {"mail|~|me|~|pw|~|Work|~|;", kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow});

class DesktopTest : public WindowFixture {
protected:
    void Activate() {
        Main().activateWindow();
        // Without an active window QApplication::focusWidget() is null and the key tests would
        // have nothing to send to.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
    }
    // The help window reuses some of the main window's names (Image1, Label1...).
    template <typename T = QWidget> T* InHelp(const char* name) {
        HelpWindow().BuildControlsOnce();
        T* found = HelpWindow().findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << "no help control named " << name;
        return found;
    }
};

TEST_F(DesktopTest, AltChordsTypeNothingAndOtherKeysStillType) {
    Start(kOneRow);
    Activate();
    QLineEdit* field = Field("Service", 1);
    field->setFocus();
    // Puts the cursor behind "mail" and selects nothing, so typed characters are added and replace
    // nothing.
    field->end(false);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } chords[] = {
        {Qt::Key_S, Qt::AltModifier},
        {Qt::Key_X, Qt::AltModifier},
        {Qt::Key_E, Qt::AltModifier},
        {Qt::Key_B, Qt::AltModifier},
        {Qt::Key_Q, Qt::AltModifier | Qt::ShiftModifier},
        {Qt::Key_1, Qt::AltModifier},
        {Qt::Key_Space, Qt::AltModifier},
    };
    // Alt+M and Alt+C are not among the chords, because they click controls (see the next test).
    for (const auto& chord : chords) {
        QTest::keyClick(field, chord.key, chord.modifiers);
    }
    EXPECT_EQ(Main().Service(1), "mail");
    QTest::keyClicks(field, "s X");
    EXPECT_EQ(Main().Service(1), "mails X");
    // Alt with a key that types no character still reaches the field (here
    // Alt+Backspace, which undoes).
    QTest::keyClick(field, Qt::Key_Backspace, Qt::AltModifier);
    // One undo takes back all three typed characters, from "mails X" to "mail".
    EXPECT_EQ(Main().Service(1), "mail");
}

TEST_F(DesktopTest, AccessLettersClickAtOnceOnEveryPress) {
    Start(kOneRow);
    Activate();
    QWidget* field = Field("Service", 1);
    field->setFocus();
    // No waiting between presses: each one has clicked before the next.
    for (const bool ticked : {true, false, true}) {
        // Sent to whatever has the focus now: the first press goes to the field, the later ones to
        // the box, which took the focus when it was clicked.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_M, Qt::AltModifier);
        EXPECT_EQ(Encrypt()->isChecked(), ticked);
    }
    EXPECT_EQ(QApplication::focusWidget(), Encrypt()) << "the box takes the focus";
    // The third press left the box ticked, so the two letters of "pw" show as two stars.
    EXPECT_EQ(Main().PasswordText(1), "**");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
    // Alt+C clears the form: it takes the tick out as well as emptying the fields.
    EXPECT_FALSE(Encrypt()->isChecked());
    EXPECT_EQ(Main().Service(1), "");
    EXPECT_EQ(Main().PlainPassword(1), "");
    // Clearing twice changes nothing and fires nothing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
    EXPECT_FALSE(Encrypt()->isChecked());
    EXPECT_TRUE(reported.empty());
}

QString Read(QWidget* widget, QAccessible::Text text) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible != nullptr ? accessible->text(text) : QStringLiteral("<none>");
}

// The role a screen reader should be told for each kind of control. The switch has no default, so
// a compiler that checks enum switches can point out a kind added later.
QAccessible::Role RoleOf(forms::Kind kind) {
    switch (kind) {
    case forms::Kind::Label:
        return QAccessible::StaticText;
    case forms::Kind::Picture:
        return QAccessible::Graphic;
    case forms::Kind::Panel:
        return QAccessible::Border;
    case forms::Kind::Edit:
        return QAccessible::EditableText;
    case forms::Kind::CheckBox:
        return QAccessible::CheckBox;
    case forms::Kind::Button:
        break;
    }
    return QAccessible::Button;
}

// Every control is read out as the description says (its words are the
// description's golden test's), never by its designed name.
TEST_F(DesktopTest, EveryControlHasANameAPersonUnderstands) {
    Start();
    HelpWindow().BuildControlsOnce();
    // Pairs each form's description with the window built from it. The pair types are written out
    // because the list needs one common type, and the two windows are of different classes.
    for (const auto& [form, window] :
         {std::pair<const forms::Form*, QWidget*>{&forms::MainForm(), &Main()},
          std::pair<const forms::Form*, QWidget*>{&forms::HelpForm(), &HelpWindow()}}) {
        for (const forms::Control& c : form->controls) {
            SCOPED_TRACE(form->className + "." + c.name);
            auto* control = window->findChild<QWidget*>(QString::fromStdString(c.name));
            // Has to stop the test, since the lines below use the pointer.
            ASSERT_NE(control, nullptr);
            const std::string name = Read(control, QAccessible::Name).toStdString();
            EXPECT_EQ(name, forms::SpokenName(c));
            // The caption may equal the designed name, as with "Workbox1", but the spoken name
            // must not even contain it.
            EXPECT_EQ(name.find(c.name), std::string::npos) << "the designed name is read out";
            EXPECT_EQ(QAccessible::queryAccessibleInterface(control)->role(), RoleOf(c.kind));
            EXPECT_EQ(Read(control, QAccessible::Description).toStdString(),
                      c.accessibleDescription);
        }
    }
    // Nothing on screen changes: the boxes keep their designed captions.
    EXPECT_EQ(Find<QCheckBox>("Workbox1")->text(), "Workbox1");
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&HelpWindow());
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name).toStdString(), forms::HelpForm().caption);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&Main())->role(), QAccessible::Window);
}

// WCAG's contrast ratio of two colours, 1 to 21.
double Contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        // Turns an sRGB channel, 0 to 1, into linear light; the weights below hold only for linear
        // values.
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    // The added 0.05 keeps the divisor above zero and sets the upper end: white on black is 1.05 /
    // 0.05 = 21.
    const double la = luminance(a) + 0.05;
    const double lb = luminance(b) + 0.05;
    // The lighter colour goes on top, so the order of the arguments does not matter.
    return la > lb ? la / lb : lb / la;
}

// The colour a label's text stands on: the nearest widget that paints its
// own ground, or the window's face.
QColor Ground(const QWidget* widget) {
    // Starts with the label itself, which may fill its own background, and goes up through the
    // parents. The walk ends at the window at the latest, so the empty colour is returned only for
    // a null widget.
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (w->autoFillBackground() || w->isWindow()) {
            return w->palette().color(QPalette::Window);
        }
    }
    return {};
}

// A dark theme made by hand, so the test does not depend on the desktop's. White text on the face
// colour has a contrast of about 12.
QPalette DarkFusion() {
    QPalette dark;
    const QColor face(53, 53, 53);
    for (const auto& [role, colour] : std::initializer_list<std::pair<QPalette::ColorRole, QColor>>{
             {QPalette::Window, face},
             {QPalette::WindowText, Qt::white},
             {QPalette::Base, QColor(35, 35, 35)},
             {QPalette::Text, Qt::white},
             {QPalette::Button, face},
             {QPalette::ButtonText, Qt::white},
             {QPalette::Light, QColor(80, 80, 80)},
             {QPalette::Mid, QColor(40, 40, 40)},
             {QPalette::Dark, QColor(25, 25, 25)},
         }) {
        // Without a colour group, setColor sets the role for active, inactive and disabled widgets
        // alike.
        dark.setColor(role, colour);
    }
    return dark;
}

TEST_F(DesktopTest, EveryTextReadsUnderTheDefaultAndADarkPalette) {
    // Put back for the tests after, however this one ends.
    struct Restore {
        // Saved when the object is made and put back by its destructor, which also runs when an
        // ASSERT leaves the test early.
        QPalette palette = QApplication::palette();
        ~Restore() { QApplication::setPalette(palette); }
    } restore;
    const QPalette original = restore.palette;
    const struct {
        const char* name;
        QPalette palette;
    } palettes[] = {{"default", original}, {"dark", DarkFusion()}};
    for (const auto& p : palettes) {
        SCOPED_TRACE(p.name);
        // Each palette gets windows of its own, with the palette set before Start builds them.
        // Calling the two in this order keeps them paired with GoogleTest's own SetUp before the
        // test and TearDown after it.
        TearDown();
        SetUp();
        QApplication::setPalette(p.palette);
        Start();
        HelpWindow().BuildControlsOnce();
        const QColor systemText = p.palette.color(QPalette::WindowText);
        for (QWidget* window :
             {static_cast<QWidget*>(&Main()), static_cast<QWidget*>(&HelpWindow())}) {
            for (const QLabel* label : window->findChildren<QLabel*>()) {
                if (label->text().isEmpty()) {
                    continue; // the icons
                }
                const QColor text = label->palette().color(QPalette::WindowText);
                // 4.5 is the least contrast WCAG's level AA allows for text of normal size.
                EXPECT_GE(Contrast(text, Ground(label)), 4.5) << label->objectName().toStdString();
                // Only the designed fixed colours differ from the system's.
                const bool heading = label->font().pixelSize() == 16;
                // Headings, known here by their 16 pixel font, and labels on the panel stand on a
                // fixed ground. Their text is therefore black under both palettes, while other
                // labels follow the system's colour.
                const bool onPanel = label->parentWidget()->objectName() == "Panel1";
                EXPECT_EQ(text, heading || onPanel ? QColor(Qt::black) : systemText)
                    << label->objectName().toStdString();
                if (heading) {
                    EXPECT_EQ(Ground(label), qt::HeadingGround());
                }
            }
        }
        // As drawn: the heading's ground below its text, the panel's white.
        QLabel* heading = Find<QLabel>("Label1");
        // The checks above only read palettes; a grabbed picture shows what is really painted.
        const QImage main = Main().grab().toImage();
        // The label's lowest pixel at its left edge, in the window's coordinates, where the ground
        // shows and not a letter.
        const QPoint under = heading->mapTo(&Main(), QPoint(0, heading->height() - 1));
        EXPECT_EQ(main.pixelColor(under), qt::HeadingGround());
        const QImage help = HelpWindow().grab().toImage();
        // The point works out as (465, 90) and lies on the panel, which stays white under either
        // palette. The next one, (476, 4), lies outside it and has to change with the palette.
        EXPECT_EQ(help.pixelColor(8 + 2 + 455, 48 + 2 + 40), QColor(Qt::white));
        EXPECT_EQ(help.pixelColor(476, 4), p.palette.color(QPalette::Window)) << "system face";
    }
}

} // namespace
