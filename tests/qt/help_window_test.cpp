#include "window_fixture.h"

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
        T* found = HelpWindow().findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << "no help control named " << name;
        return found;
    }
    // The offscreen platform activates a window only on request; asking
    // both ways makes the wait deterministic.
    void Activate(QWidget& window) {
        window.activateWindow();
        QApplication::setActiveWindow(&window);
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
    QPoint Centred() {
        const QRect area = HelpWindow().screen()->geometry();
        const QSize outer = HelpWindow().frameGeometry().size();
        return area.topLeft() + QPoint(std::max(0, (area.width() - outer.width()) / 2),
                                       std::max(0, (area.height() - outer.height()) / 2));
    }
    int HelpWindowsAlive() const {
        const auto windows = QApplication::topLevelWidgets();
        return static_cast<int>(std::count_if(windows.begin(), windows.end(), [](QWidget* w) {
            return qobject_cast<ui::THelp*>(w) != nullptr;
        }));
    }
};

TEST_F(HelpWindowTest, IsAFixedStayOnTopWindowCreatedHidden) {
    Start();
    ui::THelp& help = HelpWindow();
    EXPECT_EQ(ui::Help, &help);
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

TEST_F(HelpWindowTest, ControlsTextsAndFontsFollowTheLayout) {
    Start();
    struct Case {
        const char* name;
        bool inPanel;
        // A label's width follows its text; `width` is then the designed one,
        // met only by a font of the designed metrics (-1: not designed).
        int left, top, width, height;
        std::string text;
        std::string family;
        int pixelSize;
        bool bold, underline;
    };
    const std::string sans = "FreeSans";
    const std::vector<Case> cases = {
        {"Image1", false, 8, 8, 33, 33, "", sans, 11, false, false},
        {"Label20", false, 80, 8, -1, 13, "Quillet v. 1.0", sans, 11, false, false},
        {"Panel1", false, 8, 48, 465, 49, "", sans, 11, false, false},
        {"Label10", true, 0, 0, -1, 13,
         "Store: BBS, Online Service, and WWW passwords in your Quillet!", sans, 11, false, false},
        {"Label8", true, 0, 16, -1, 13,
         "Quillet is a place to store all of your Internet passwords so that you don't need to ",
         sans, 11, false, false},
        {"Label19", true, 0, 32, 167, 13, "remember them.  Just look them up!", sans, 11, false,
         false},
        {"Label21", false, 8, 104, -1, 19, "Field Descriptions for Quillet", "Liberation Sans", 16,
         true, false},
        {"Label23", false, 310, 108, 3, 13, ":", sans, 11, false, false},
        {"Label9", false, 8, 128, 49, 13, "SERVICE:", sans, 11, false, true},
        {"Label1", false, 144, 128, 295, 13,
         "What online service, or networks that you have accounts with.", sans, 11, false, false},
        {"Label11", false, 8, 144, 70, 13, "LOGIN NAME:", sans, 11, false, true},
        {"Label3", false, 144, 144, 315, 13,
         "Your login name/user name describing who you are to that service.", sans, 11, false,
         false},
        {"Label12", false, 8, 160, 66, 13, "PASSWORD:", sans, 11, false, true},
        {"Label4", false, 144, 160, 146, 13, "Your password for that service.", sans, 11, false,
         false},
        {"Label13", false, 8, 176, 128, 13, "WORK, HOME, SCHOOL: ", sans, 11, false, true},
        {"Label5", false, 144, 176, 295, 13,
         "Whether you primarily use the service at work, home or school.", sans, 11, false, false},
        {"Label14", false, 8, 192, 106, 13, "MASK PASSWORDS:", sans, 11, false, true},
        {"Label6", false, 144, 192, 316, 13,
         "Protects password fields from on-lookers by using an asterisk mask.", sans, 11, false,
         false},
        {"Button1", false, 144, 216, 75, 25, "OK", sans, 11, false, false},
    };
    auto* panel = Control<QFrame>("Panel1");
    ASSERT_NE(panel, nullptr);
    for (const Case& c : cases) {
        QWidget* control = Control(c.name);
        ASSERT_NE(control, nullptr);
        QWidget* parent = c.inPanel ? static_cast<QWidget*>(panel) : &HelpWindow();
        EXPECT_EQ(control->parentWidget(), parent) << c.name;
        const QRect client = c.inPanel ? panel->contentsRect() : HelpWindow().rect();
        const QRect g = control->geometry();
        EXPECT_EQ(g.topLeft() - client.topLeft(), QPoint(c.left, c.top)) << c.name;
        EXPECT_EQ(g.height(), c.height) << c.name;
        EXPECT_LE(g.right(), client.right()) << c.name << " runs past its parent's client area";

        QString text;
        if (auto* label = qobject_cast<QLabel*>(control)) {
            text = label->text();
            if (!text.isEmpty()) {
                const int advance = QFontMetrics(label->font()).horizontalAdvance(text);
                EXPECT_EQ(g.width(), advance) << c.name << " is not sized to its text";
                if (c.width > 0) {
                    EXPECT_NEAR(g.width(), c.width, c.width / 20 + 1) << c.name << ": font metrics";
                }
            } else {
                EXPECT_EQ(g.width(), c.width) << c.name;
            }
        } else {
            if (auto* button = qobject_cast<QPushButton*>(control)) {
                text = button->text();
            }
            EXPECT_EQ(g.width(), c.width) << c.name;
        }
        EXPECT_EQ(text.toStdString(), c.text) << c.name;

        const QFontInfo font(control->font());
        EXPECT_EQ(font.family().toStdString(), c.family) << c.name;
        EXPECT_EQ(font.pixelSize(), c.pixelSize) << c.name;
        EXPECT_EQ(font.bold(), c.bold) << c.name;
        EXPECT_EQ(font.underline(), c.underline) << c.name;
    }
    EXPECT_FALSE(Control<QLabel>("Image1")->pixmap().isNull()) << "the app icon is missing";
}

TEST_F(HelpWindowTest, PanelIsWhiteInsideASunkenTwoPixelEdge) {
    Start();
    auto* panel = Control<QFrame>("Panel1");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(panel->frameWidth(), 2);
    EXPECT_EQ(panel->contentsRect(), QRect(2, 2, 461, 45));

    const QImage image = HelpWindow().grab().toImage();
    const QColor face = QApplication::palette().color(QPalette::Window);
    // Points clear of any text: the window's bare background, and the
    // panel's client area after its shortest line.
    EXPECT_EQ(image.pixelColor(476, 4), face);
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

TEST_F(HelpWindowTest, ItsCloseBoxNeverEndsTheProgramNorKeepsItRunning) {
    // The program ends when the event loop sees its last quitting window
    // close, which Qt decides only inside exec().
    const struct {
        const char* name;
        bool hideMainFirst;
        bool closeMain;
        bool ends;
    } cases[] = {
        {"help closed while the main window is hidden", true, false, false},
        {"main window closed while help is shown", false, true, true},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        Start();
        if (c.hideMainFirst) {
            Main().hide();
        }
        ClickAbout();
        ASSERT_TRUE(HelpWindow().isVisible()) << c.name;
        QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
        QTimer leave;
        leave.setSingleShot(true);
        QObject::connect(&leave, &QTimer::timeout, [] { QCoreApplication::exit(); });
        QTimer::singleShot(0, &Main(), [&] {
            EXPECT_TRUE(c.closeMain ? Main().close() : HelpWindow().close()) << c.name;
            // Whatever the close did, the loop ends after it.
            leave.start(0);
        });
        QApplication::exec();
        EXPECT_EQ(lastClosed.count(), c.ends ? 1 : 0) << c.name;
        EXPECT_EQ(ended, 0) << c.name;
        EXPECT_TRUE(reported.empty()) << c.name;
    }
}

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
    for (const auto modifiers : {Qt::NoModifier, Qt::ShiftModifier}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
        EXPECT_EQ(FocusName().toStdString(), "Button1") << "Tab with modifiers " << modifiers;
    }
    QTest::mouseClick(Control("Panel1"), Qt::LeftButton);
    QTest::mouseClick(Control("Label21"), Qt::LeftButton);
    EXPECT_EQ(FocusName().toStdString(), "Button1");

    // Hidden by OK and shown again, the focus is back on OK.
    Control<QPushButton>("Button1")->click();
    Activate(Main());
    ClickAbout();
    Activate(HelpWindow());
    EXPECT_EQ(FocusName().toStdString(), "Button1");
}

TEST_F(HelpWindowTest, EnterAndSpaceClickOkButEscapeDoesNothing) {
    const struct {
        Qt::Key key;
        bool hides;
    } cases[] = {
        {Qt::Key_Return, true},
        {Qt::Key_Enter, true},
        {Qt::Key_Space, true},
        {Qt::Key_Escape, false},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        Start();
        ClickHelpButton();
        Activate(HelpWindow());
        auto* ok = Control<QPushButton>("Button1");
        ASSERT_EQ(QApplication::focusWidget(), ok) << "key " << c.key;
        QTest::keyClick(HelpWindow().windowHandle(), c.key);
        QApplication::processEvents();
        EXPECT_EQ(HelpWindow().isVisible(), !c.hides) << "key " << c.key;
        EXPECT_TRUE(Main().isVisible()) << "key " << c.key;
        EXPECT_EQ(ended, 0) << "key " << c.key;
    }
}

TEST_F(HelpWindowTest, OnlyOneWindowHowEverOftenItIsShown) {
    Start();
    ASSERT_EQ(HelpWindowsAlive(), 1);
    ClickHelpButton();
    ClickHelpButton();
    ClickAbout();
    EXPECT_EQ(HelpWindowsAlive(), 1);
    EXPECT_EQ(ui::Help, &HelpWindow());
    EXPECT_TRUE(HelpWindow().isVisible());
}

} // namespace
