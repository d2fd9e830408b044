/*
 * Tests the help window as a user meets it: creation, look, position, activation, focus, keys, and
 * its part in ending the program. Each test calls Start(), then mostly opens help by the
 * HelpButton or the Help menu and checks the one window that HelpWindow() returns. The controls do
 * not exist until the first showing, so Control() builds them before looking one up. Tests on
 * focus call Activate() too, as Qt names a focus widget only for an active window.
 */
#include "row_names.h"
#include "window_fixture_qt.h"

#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>

namespace {

class HelpWindowTest : public WindowFixture {
protected:
    // The main window reuses some of these names (Image1, Label1...): look
    // only in the help window.
    template <typename T = QWidget> T* Control(const char* name) {
        // The controls are built on demand, so a test that has not shown the window yet would
        // otherwise find nothing. A miss still returns null, as ASSERT cannot be used in a
        // function that returns a value.
        HelpWindow().BuildControlsOnce();
        T* found = HelpWindow().findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << "no help control named " << name;
        return found;
    }
    // The offscreen platform activates a window only on request, and at
    // once, so the wait is deterministic.
    void Activate(QWidget& window) {
        // A failed ASSERT leaves only this helper: the calling test goes on, with the failure
        // recorded.
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void ClickHelpButton() {
        QTest::mouseClick(Find<QPushButton>("HelpButton"), Qt::LeftButton);
        QApplication::processEvents();
    }
    void ClickAbout() {
        Find<QMenu>("Help1")->actions().at(0)->trigger();
        QApplication::processEvents();
    }
    QString FocusName() const {
        QWidget* focus = QApplication::focusWidget();
        return focus != nullptr ? focus->objectName() : QString();
    }
    // Centres the outer frame, not just the client area. On a screen 800 wide, an outer width of
    // 481 gives (800 - 481) / 2 = 159. A window larger than the screen would give a negative
    // offset, so max() keeps it at the screen's edge.
    QPoint Centred() {
        const QRect area = HelpWindow().screen()->geometry();
        const QSize outer = HelpWindow().frameGeometry().size();
        return area.topLeft() + QPoint(std::max(0, (area.width() - outer.width()) / 2),
                                       std::max(0, (area.height() - outer.height()) / 2));
    }
    // topLevelWidgets() lists hidden windows too, so a second help window counts even if it was
    // not shown.
    int HelpWindowsAlive() const {
        const auto windows = QApplication::topLevelWidgets();
        return static_cast<int>(std::count_if(windows.begin(), windows.end(), [](QWidget* w) {
            return qobject_cast<qt::THelp*>(w) != nullptr;
        }));
    }
};

// Built at its first showing, which the start-up does not wait for.
TEST_F(HelpWindowTest, ItsControlsComeWithItsFirstShowing) {
    Start();
    // Looks directly instead of through Control(), which would build the button and defeat the
    // check.
    EXPECT_EQ(HelpWindow().findChild<QPushButton*>(QStringLiteral("Button1")), nullptr);
    qt::ShowHelp();
    auto* ok = HelpWindow().findChild<QPushButton*>(QStringLiteral("Button1"));
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isVisible());
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(HelpWindow().isVisible()) << "OK is bound";
}

TEST_F(HelpWindowTest, IsAFixedStayOnTopWindowCreatedHidden) {
    Start();
    qt::THelp& help = HelpWindow();
    EXPECT_EQ(qt::Help, &help);
    EXPECT_FALSE(help.isVisible());
    EXPECT_EQ(help.windowTitle().toStdString(), "Help");
    EXPECT_TRUE(help.isWindow());
    EXPECT_EQ(help.size(), QSize(481, 248));
    EXPECT_EQ(help.minimumSize(), help.maximumSize()) << "must not be resizable";
    const Qt::WindowFlags flags = help.windowFlags();
    for (const Qt::WindowType hint :
         {Qt::WindowTitleHint, Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint,
          Qt::WindowMaximizeButtonHint, Qt::WindowStaysOnTopHint}) {
        EXPECT_TRUE(flags.testFlag(hint)) << "missing window hint " << hint;
    }
    EXPECT_EQ(help.windowModality(), Qt::NonModal);
    EXPECT_EQ(QFontInfo(help.font()).family().toStdString(), "FreeSans");
    EXPECT_EQ(QFontInfo(help.font()).pixelSize(), 11);
}

TEST_F(HelpWindowTest, PanelIsWhiteInsideASunkenTwoPixelEdge) {
    Start();
    auto* panel = Control<QFrame>("Panel1");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(panel->frameWidth(), 2);
    EXPECT_EQ(panel->contentsRect(), QRect(2, 2, 461, 45));

    // The window is still hidden here: grab() paints it all the same, with the panel that
    // Control() has built above.
    const QImage image = HelpWindow().grab().toImage();
    const QColor face = QApplication::palette().color(QPalette::Window);
    // Points clear of any text: the window's bare background, and the
    // panel's client area after its shortest line.
    EXPECT_EQ(image.pixelColor(476, 4), face);
    // The sums read as panel origin, edge, then a point in the client area: (465, 90) is 455
    // across and 40 down, just inside the 461 by 45 area. The point (476, 4) lies right of the
    // panel, which ends at 8 + 465 = 473.
    EXPECT_EQ(image.pixelColor(8 + 2 + 455, 48 + 2 + 40), QColor(Qt::white));
    EXPECT_EQ(Control<QLabel>("Label21")->palette().color(QPalette::WindowText), QColor(Qt::black));
}

TEST_F(HelpWindowTest, FirstShowIsCentredAndLaterShowsKeepTheLastPosition) {
    Start();
    ClickHelpButton();
    ASSERT_TRUE(HelpWindow().isVisible());
    EXPECT_EQ(HelpWindow().pos(), Centred());

    const QPoint moved(23, 37);
    HelpWindow().move(moved);
    QApplication::processEvents();
    EXPECT_TRUE(HelpWindow().close());
    EXPECT_FALSE(HelpWindow().isVisible());
    EXPECT_TRUE(Main().isVisible()) << "closing help hid the main window";

    ClickAbout();
    ASSERT_TRUE(HelpWindow().isVisible());
    EXPECT_EQ(HelpWindow().pos(), moved) << "re-centred instead of reappearing where it was";

    // Showing it while it is visible does not move it either, and OK hides it
    // without forgetting the place.
    ClickHelpButton();
    EXPECT_EQ(HelpWindow().pos(), moved);
    QTest::mouseClick(Control<QPushButton>("Button1"), Qt::LeftButton);
    EXPECT_FALSE(HelpWindow().isVisible());
    ClickHelpButton();
    EXPECT_EQ(HelpWindow().pos(), moved);
}

// One way to close a window: whether the main window is hidden beforehand, which of the two
// windows is closed, and whether Qt then reports its last window closed.
struct CloseRow {
    const char* name;
    bool hideMainFirst;
    bool closeMain;
    bool ends;
};

const CloseRow kCloses[] = {
    {"help_closed_while_the_main_window_is_hidden", true, false, false},
    {"main_window_closed_while_help_is_shown", false, true, true},
};

class HelpWindowClose : public HelpWindowTest, public ::testing::WithParamInterface<CloseRow> {};

TEST_P(HelpWindowClose, ItsCloseBoxNeverEndsTheProgramNorKeepsItRunning) {
    // The program ends when the event loop sees its last quitting window
    // close, which Qt decides only inside exec().
    const CloseRow& c = GetParam();
    Start();
    if (c.hideMainFirst) {
        Main().hide();
    }
    ClickAbout();
    ASSERT_TRUE(HelpWindow().isVisible());
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    // Stops the loop when the close itself does not: in the row that expects no end, exec() would
    // otherwise not return.
    QTimer leave;
    leave.setSingleShot(true);
    QObject::connect(&leave, &QTimer::timeout, [] { QCoreApplication::exit(); });
    // Runs once exec() has started, as the close must happen inside the loop. The captured locals
    // are still alive then, because exec() returns before they go out of scope.
    QTimer::singleShot(0, &Main(), [&] {
        EXPECT_TRUE(c.closeMain ? Main().close() : HelpWindow().close());
        // Whatever the close did, the loop ends after it.
        leave.start(0);
    });
    QApplication::exec();
    EXPECT_EQ(lastClosed.count(), c.ends ? 1 : 0);
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(reported.empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, HelpWindowClose, ::testing::ValuesIn(kCloses), RowName<CloseRow>);

TEST_F(HelpWindowTest, ShowingActivatesItWithoutBlockingTheMainWindow) {
    Start();
    Activate(Main());
    ClickHelpButton();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&HelpWindow()));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Back in the main window, Help > About brings the visible window forward.
    Activate(Main());
    EXPECT_TRUE(HelpWindow().isVisible());
    ClickAbout();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&HelpWindow()));
}

TEST_F(HelpWindowTest, OkHoldsTheFocusWhichNoKeyOrClickMoves) {
    Start();
    ClickHelpButton();
    Activate(HelpWindow());
    EXPECT_EQ(FocusName().toStdString(), "Button1");
    // Both directions must come back to OK, which shows that no other control is a Tab stop.
    for (const auto modifiers : {Qt::NoModifier, Qt::ShiftModifier}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
        EXPECT_EQ(FocusName().toStdString(), "Button1") << "Tab with modifiers " << modifiers;
    }
    QTest::mouseClick(Control("Panel1"), Qt::LeftButton);
    QTest::mouseClick(Control("Label21"), Qt::LeftButton);
    EXPECT_EQ(FocusName().toStdString(), "Button1");

    // Hidden by OK and shown again, the focus is back on OK.
    Control<QPushButton>("Button1")->click();
    // Moves the activation away first, so the focus on OK has to be restored and is not merely
    // left over.
    Activate(Main());
    ClickAbout();
    Activate(HelpWindow());
    EXPECT_EQ(FocusName().toStdString(), "Button1");
}

struct KeyRow {
    const char* name;
    Qt::Key key;
    bool hides;
};

const KeyRow kKeys[] = {
    {"Return", Qt::Key_Return, true},
    {"Enter", Qt::Key_Enter, true},
    {"Space", Qt::Key_Space, true},
    {"Escape", Qt::Key_Escape, false},
};

class HelpWindowKey : public HelpWindowTest, public ::testing::WithParamInterface<KeyRow> {};

// Enter and Space click OK, but Escape does nothing.
TEST_P(HelpWindowKey, ClicksOkOrDoesNothing) {
    const KeyRow& c = GetParam();
    Start();
    ClickHelpButton();
    Activate(HelpWindow());
    auto* ok = Control<QPushButton>("Button1");
    // The key goes to whichever widget has the focus, so OK must hold it before the test means
    // anything.
    ASSERT_EQ(QApplication::focusWidget(), ok);
    // Sent to the native window, not to the button, so Qt routes the key to the focus widget as it
    // does a real one.
    QTest::keyClick(HelpWindow().windowHandle(), c.key);
    QApplication::processEvents();
    EXPECT_EQ(HelpWindow().isVisible(), !c.hides);
    EXPECT_TRUE(Main().isVisible());
    EXPECT_EQ(ended, 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, HelpWindowKey, ::testing::ValuesIn(kKeys), RowName<KeyRow>);

TEST_F(HelpWindowTest, OnlyOneWindowHowEverOftenItIsShown) {
    Start();
    // The one window exists from the start, before it is shown: later showings must reuse it.
    ASSERT_EQ(HelpWindowsAlive(), 1);
    ClickHelpButton();
    ClickHelpButton();
    ClickAbout();
    EXPECT_EQ(HelpWindowsAlive(), 1);
    EXPECT_EQ(qt::Help, &HelpWindow());
    EXPECT_TRUE(HelpWindow().isVisible());
}

} // namespace
