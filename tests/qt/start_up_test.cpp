/*
 * Checks how the program starts and how it reports errors, using real windows and a real message
 * box. A modal box blocks the call that raises it, so a test first queues a closer with
 * CloseNextBox and then runs the code that fails. The closer runs in the box's own event loop,
 * copies what it finds into a BoxSeen and presses OK, which lets the blocked call return. The
 * windows are reached through the globals qt::Password and qt::Help, which qt::CreateWindows sets
 * and the fixture deletes.
 */
#include "forms/guard.h"
#include "forms/texts.h"
#include "platform/io_error.h"
#include "qt/error_box.h"
#include "qt/help_window.h"
#include "qt/main_window.h"
#include "qt/start_up.h"
#include "temp_dir.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A copy of the box's properties, since the box is closed by the time the test looks at them.
// `shown` stays false when no box was up, and the other fields then mean nothing.
struct BoxSeen {
    bool shown = false;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Uses QList's own size type, which is not the same in Qt 5 and Qt 6.
    QList<QAbstractButton*>::size_type buttons = 0;
    bool okOnly = false;
    bool applicationModal = false;
    bool staysOnTop = false;
    bool anyProgramWindowVisible = false;
    QFont font;
};

// Message boxes are top-level windows too and are left out, or the box on display would itself
// count as a program window.
bool AnyProgramWindowVisible() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && qobject_cast<QMessageBox*>(window) == nullptr) {
            return true;
        }
    }
    return false;
}

// Looks at the box once it is up, lets `whileUp` act on the program, then
// presses OK.
void CloseNextBox(BoxSeen* seen, std::function<void()> whileUp = {}) {
    // A timer of zero fires as soon as an event loop runs, which is the box's. It must therefore
    // be queued before the box is raised, and `seen` has to live until it has fired.
    QTimer::singleShot(0, [seen, whileUp = std::move(whileUp)] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // With no message box up there is nothing to press, and the test fails on `shown`.
        if (box == nullptr) {
            return;
        }
        seen->shown = true;
        seen->caption = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        seen->buttons = box->buttons().size();
        seen->okOnly = box->standardButtons() == QMessageBox::Ok;
        seen->applicationModal = box->windowModality() == Qt::ApplicationModal;
        seen->staysOnTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        seen->anyProgramWindowVisible = AnyProgramWindowVisible();
        seen->font = box->font();
        if (whileUp) {
            whileUp();
        }
        // Comes last, because pressing OK ends the box and with it the call that raised it;
        // `whileUp` needs the box still open.
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
}

class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override { qt::InstallShell(); }
    void TearDown() override {
        // The help window goes first, the reverse of the order of creation. Deleting a null
        // pointer does nothing, so a test without windows can end here too.
        delete qt::Help;
        delete qt::Password;
        // The reporter and the process ender outlast a test, so they are cleared rather than left
        // to the next one.
        forms::SetErrorReporter(nullptr);
        forms::SetProcessEnder(nullptr);
    }
    TempWorkDir dir;
};

// Raises a box without any program window. The expected text is built by the same functions of
// forms, so what is checked here is that it reaches the box unchanged, along with the icon, the
// button and the window flags.
TEST_F(StartUpTest, ErrorBoxIsCaptionedStopSignWithOneOkAndAFullStop) {
    BoxSeen seen;
    CloseNextBox(&seen);
    forms::RunGuarded([] { throw platform::IoError(32); });
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.caption, forms::kApplicationTitle);
    EXPECT_EQ(seen.text.toStdString(), forms::ErrorBoxText(forms::IoErrorMessage(32)));
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons, 1);
    EXPECT_TRUE(seen.okOnly);
    EXPECT_TRUE(seen.applicationModal);
    // Above the help window, which stays on top itself.
    EXPECT_TRUE(seen.staysOnTop);
}

// The windows are built with the design font as the application's, and the
// desktop's is put back: the menus and the error box show it, then and
// after it changes, while the windows' controls keep the design font.
TEST_F(StartUpTest, TheDesktopsFontReachesTheMenusAndTheErrorBoxAlsoAfterAChange) {
    // Taken before the windows are created, so that the check further down can tell whether
    // creating them put the font back.
    const QFont desktop = QApplication::font();
    qt::CreateWindows();
    qt::ShowHelp();
    // A change of the application's font reaches the widgets by posted events.
    QApplication::processEvents();
    const auto expectDesignFont = [] {
        // The same names are looked up in both windows, and a name that a window does not have is
        // skipped. QFontInfo tells which font is really used, where QFont would only repeat what
        // was asked for.
        for (QWidget* window :
             {static_cast<QWidget*>(qt::Password), static_cast<QWidget*>(qt::Help)}) {
            for (const char* name : {"Service1", "Button1", "Label9"}) {
                if (auto* control = window->findChild<QWidget*>(QString::fromLatin1(name))) {
                    EXPECT_EQ(QFontInfo(control->font()).family(), "FreeSans") << name;
                    EXPECT_EQ(QFontInfo(control->font()).pixelSize(), 11) << name;
                }
            }
        }
    };
    // Raises a new box on each call, so the result is the font that a box gets at that moment,
    // before or after the change.
    const auto boxFont = [] {
        BoxSeen seen;
        CloseNextBox(&seen);
        forms::RunGuarded([] { throw platform::IoError(5); });
        EXPECT_TRUE(seen.shown);
        return seen.font;
    };
    auto* menu = qt::Password->findChild<QMenu*>(QStringLiteral("File1"));
    ASSERT_NE(menu, nullptr);

    QMenuBar* bar = qt::Password->menuBar();

    EXPECT_EQ(QApplication::font(), desktop);
    EXPECT_EQ(menu->font(), desktop);
    EXPECT_EQ(bar->font(), desktop);
    EXPECT_EQ(boxFont(), desktop);
    expectDesignFont();

    // Differs from the desktop's font in both size and slant, so a widget that missed the change
    // cannot compare equal.
    QFont changed = desktop;
    changed.setPointSizeF(desktop.pointSizeF() + 3);
    changed.setItalic(true);
    QApplication::setFont(changed);
    QApplication::processEvents();
    EXPECT_EQ(menu->font(), changed);
    EXPECT_EQ(bar->font(), changed);
    EXPECT_TRUE(QFontInfo(bar->font()).italic());
    EXPECT_EQ(boxFont(), changed);
    expectDesignFont();
    // The application's font is shared by the whole process, so it is put back for the tests that
    // follow.
    QApplication::setFont(desktop);
    QApplication::processEvents();
}

// Qt keeps an application font that the program set, even when the
// desktop's theme changes; the program takes the desktop's font again then.
TEST_F(StartUpTest, AThemeChangeGivesTheApplicationTheDesktopsFontAgain) {
    qt::CreateWindows();
    // Asks the platform for its font and not the application, whose font is about to be replaced.
    const QFont desktop = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    QFont other = desktop;
    other.setPointSizeF(desktop.pointSizeF() + 5);
    QApplication::setFont(other);
    QEvent change(QEvent::ThemeChange);
    // sendEvent returns only after the window has handled the event, so the font can be checked at
    // once.
    QCoreApplication::sendEvent(qt::Password, &change);
    EXPECT_EQ(QApplication::font(), desktop);
}

// The test puts no record file in place, yet one exists when CreateWindows returns. Only the main
// window is visible then; the help window exists but stays hidden.
TEST_F(StartUpTest, WindowsCreatedInOrderAndLoadedWhileHidden) {
    qt::CreateWindows();
    ASSERT_NE(qt::Password, nullptr);
    ASSERT_NE(qt::Help, nullptr);
    EXPECT_TRUE(qt::Password->isVisible());
    EXPECT_FALSE(qt::Help->isVisible());
    EXPECT_EQ(ReadFileBytes("Password.Txt").size(), 84u);
}

TEST_F(StartUpTest, FailedLoadShowsTheBoxBeforeAnyWindowThenTheWindowComesUp) {
    // A directory under the record file's name cannot be read as a file, so the load fails.
    std::filesystem::create_directory("Password.Txt");
    BoxSeen seen;
    // Both flags start at the opposite of what is expected, so the test fails if the box never
    // came and the callback did not run.
    bool mainExisted = false;
    bool helpExisted = true;
    // Queued before CreateWindows, because the box comes up inside that call, between the creation
    // of the two windows.
    CloseNextBox(&seen, [&] {
        mainExisted = qt::Password != nullptr;
        helpExisted = qt::Help != nullptr;
    });
    qt::CreateWindows();
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.text.toStdString(), forms::ErrorBoxText(forms::IoErrorMessage(5)));
    EXPECT_FALSE(seen.anyProgramWindowVisible);
    EXPECT_TRUE(mainExisted) << "the reference is set before the load runs";
    EXPECT_FALSE(helpExisted) << "the help window comes after the main window";
    ASSERT_NE(qt::Password, nullptr);
    EXPECT_TRUE(qt::Password->isVisible());
    // A failed load leaves the mask off.
    EXPECT_FALSE(qt::Password->MaskFlag());
}

TEST_F(StartUpTest, OtherWindowsTakeNoInputWhileTheBoxIsUpAndActivityReturnsAfter) {
    qt::CreateWindows();
    qt::Password->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(qt::Password));
    // A window holding the pointer must give it up to the box.
    qt::Password->grabMouse();
    BoxSeen seen;
    // Starts as true, so that only a look taken while the box is up can clear it.
    bool grabbed = true;
    CloseNextBox(&seen, [&] {
        grabbed = QWidget::mouseGrabber() != nullptr;
        // As the window system delivers it, so that modality applies.
        auto* help = qt::Password->findChild<QPushButton*>("HelpButton");
        QTest::mouseClick(qt::Password->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          help->mapTo(qt::Password, help->rect().center()));
    });
    forms::RunGuarded([] { throw platform::IoError(5); });
    EXPECT_TRUE(seen.shown);
    EXPECT_FALSE(grabbed);
    // The click on the help button would have opened the help window if the box had not blocked
    // it.
    EXPECT_FALSE(qt::Help->isVisible()) << "a click on the main window got through";
    // Activation comes back through the window system some time after the box closes, so it is
    // waited for.
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == qt::Password; }));
}

} // namespace
