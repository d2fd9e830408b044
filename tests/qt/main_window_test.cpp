/*
 * Tests the main window against the record file: what a start loads, what menus, keys and buttons
 * do, and what a save writes. Each test calls Start(), with file text or without, works the
 * controls or the window's setters and, where the file matters, checks FileBytes(). The fixture's
 * ended and reported record the requests to end and the error messages, so a test can run Save and
 * Exit and still look at the window afterwards. Tests that send keys call Activate() first.
 */
#include "forms/commands.h"
#include "forms/form.h"
#include "forms/guard.h"
#include "forms/password_mask.h"
#include "forms/texts.h"
#include "record_text.h"
#include "store/record_file.h"
#include "window_fixture_qt.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <sys/stat.h>

namespace {

const std::string kCleared =
    RecordText("FALSE", {kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow});
// Row 1 has one ticked location and row 2 has two. A location that is not ticked has no part in
// the row, not even an empty one.
const std::string kTwoRows =
    RecordText("FALSE", {"mail|~|me|~|pw1|~|Work|~|;", "bank|~|you|~|pw2|~|Home|~|School|~|;",
                         kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow});

class MainWindowTest : public WindowFixture {
protected:
    // Qt names a focus widget only for an active window, so without this FocusName() would be
    // empty and the keys would have no target.
    void Activate() {
        Main().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
    }
    QString FocusName() const {
        QWidget* focus = QApplication::focusWidget();
        return focus != nullptr ? focus->objectName() : QString();
    }
};

TEST_F(MainWindowTest, StartsWithoutFileShowingSixEmptyRows) {
    Start();
    EXPECT_EQ(FileBytes(), store::DefaultRecordFile());
    EXPECT_EQ(Main().windowTitle(), "Quillet");
    EXPECT_TRUE(Main().isVisible());
    EXPECT_FALSE(HelpWindow().isVisible());
    for (int row = 1; row <= 6; ++row) {
        for (const char* stem : {"Service", "Name", "Password"}) {
            EXPECT_TRUE(Field(stem, row)->text().isEmpty());
        }
    }
    EXPECT_FALSE(Encrypt()->isChecked());
    EXPECT_TRUE(reported.empty());
}

TEST_F(MainWindowTest, WindowIsFixedWithClientAreaBelowTheMenuBar) {
    Start();
    const forms::Form& form = forms::MainForm();
    // The form gives the size of the client area only, so the menu bar adds to the window's height
    // instead of taking from that area.
    EXPECT_EQ(Main().centralWidget()->size(), QSize(form.clientWidth, form.clientHeight));
    EXPECT_EQ(Main().centralWidget()->y(), Main().menuBar()->height());
    EXPECT_EQ(Main().minimumSize(), Main().maximumSize());
    const Qt::WindowFlags flags = Main().windowFlags();
    EXPECT_EQ(static_cast<bool>(flags & Qt::WindowMinimizeButtonHint), form.frame.minimiseBox);
    EXPECT_EQ(static_cast<bool>(flags & Qt::WindowMaximizeButtonHint), form.frame.maximiseBox);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(Main().windowIcon().isNull());
}

TEST_F(MainWindowTest, MenuItemsAndNoShortcuts) {
    Start();
    const auto* bar = Main().menuBar();
    EXPECT_EQ(bar->objectName(), "MainMenu1");
    const auto menus = bar->actions();
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[0]->text(), "&File");
    EXPECT_EQ(menus[1]->text(), "&Help");
    QStringList items;
    for (const QMenu* menu : {Find<QMenu>("File1"), Find<QMenu>("Help1")}) {
        for (const QAction* action : menu->actions()) {
            // Each item becomes name:text, with a dash for a separator, as in N1:-, so one
            // comparison covers names, captions and order.
            items << action->objectName() + ":" + (action->isSeparator() ? "-" : action->text());
            EXPECT_TRUE(action->shortcut().isEmpty()) << action->objectName().toStdString();
        }
    }
    EXPECT_EQ(items, QStringList({"Save1:&Save", "N1:-", "Exit1:&Exit", "About1:&About"}));
}

TEST_F(MainWindowTest, TabWalksTheGridThenTheCommandsAndRoundBothWays) {
    Start();
    Activate();
    QStringList order;
    for (int row = 1; row <= 6; ++row) {
        const QString n = QString::number(row);
        // The box in row 1 is SchoolBox1 with a capital B, unlike Schoolbox2 to Schoolbox6. Six
        // stops in each of six rows and the five commands below make 41.
        order << "Service" + n << "Name" + n << "Password" + n << "Workbox" + n << "Homebox" + n
              << (row == 1 ? "SchoolBox1" : "Schoolbox" + n);
    }
    order << "Encrypt"
          << "SaveandExit"
          << "QuitButton"
          << "HelpButton"
          << "ClearAllFieldsButton";
    EXPECT_EQ(FocusName(), "Service1");
    // Presses Tab once per stop from wherever the focus is, so a full round ends where it began.
    // The focus is noted after each press, which is why the starting control comes last in the
    // result.
    const auto walk = [&](Qt::KeyboardModifiers modifiers) {
        QStringList seen;
        for (int step = 0; step < order.size(); ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
            seen << FocusName();
        }
        return seen;
    };
    QStringList forward = order.mid(1);
    forward << "Service1";
    EXPECT_EQ(walk(Qt::NoModifier), forward);
    QStringList backward;
    // Shift+Tab from Service1 goes first to ClearAllFieldsButton and reaches Service1 last, which
    // is the whole order reversed.
    for (qsizetype i = order.size() - 1; i >= 0; --i) {
        backward << order[i];
    }
    EXPECT_EQ(walk(Qt::ShiftModifier), backward);

    // The same order after Clear All Fields.
    forms::ClearAllFieldsButtonClick(Main());
    Field("Service", 1)->setFocus();
    EXPECT_EQ(walk(Qt::NoModifier), forward);
}

TEST_F(MainWindowTest, AccessLettersAndKeysThatRunNothing) {
    Start(kTwoRows);
    Activate();
    QWidget* field = Field("Service", 1);
    field->setFocus();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QTest::keyClick(field, key);
    }
    // A click started by a key can land a little later, so time must pass before the checks can
    // say that nothing ran.
    QTest::qWait(200);
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(Main().isVisible());
    EXPECT_FALSE(HelpWindow().isVisible());
    EXPECT_EQ(FileBytes(), kTwoRows);
    EXPECT_EQ(Main().Service(1), "mail");

    // Alt+M ticks Encrypt and, below, Alt+C clears all fields. Both are waited for, as an access
    // letter may click with a delay. The mask has one asterisk per character, so pw1 shows as
    // three.
    QTest::keyClick(field, Qt::Key_M, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Encrypt()->isChecked(); }));
    EXPECT_EQ(Main().PasswordText(1), "***") << "the click handler ran";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Main().Service(1).empty(); }));
    EXPECT_FALSE(Encrypt()->isChecked());
}

TEST_F(MainWindowTest, SaveKeepsTheWindowAndWritesSevenLines) {
    Start();
    Main().SetService(1, "svc");
    Main().SetLoginName(1, "me");
    Main().SetPasswordText(1, "pw");
    Find<QCheckBox>("Homebox1")->click();
    Find<QMenu>("File1")->actions()[0]->trigger();
    EXPECT_EQ(FileBytes(), RecordText("FALSE", {"svc|~|me|~|pw|~|Home|~|;", kEmptyRow, kEmptyRow,
                                                kEmptyRow, kEmptyRow, kEmptyRow}));
    EXPECT_TRUE(Main().isVisible());
    EXPECT_EQ(ended, 0);
}

// Each way out by a command, by the control or menu item that runs it.
struct ExitCommand {
    const char* control;
    bool saves;
};

class ExitCommandTest : public WindowFixture, public ::testing::WithParamInterface<ExitCommand> {};

TEST_P(ExitCommandTest, HidesEndsAndSavesOnlyForSaveAndExit) {
    Start(kTwoRows);
    qt::ShowHelp();
    // An edit that is not in the file: finding it there afterwards tells whether the command
    // saved.
    Main().SetService(3, "edited");
    const QString name = QString::fromLatin1(GetParam().control);
    if (auto* action = Main().findChild<QAction*>(name)) {
        action->trigger();
    } else {
        Find<QPushButton>(GetParam().control)->click();
    }
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(Main().isVisible());
    EXPECT_EQ(FileBytes().find("edited") != std::string::npos, GetParam().saves);
    EXPECT_TRUE(reported.empty());
}

INSTANTIATE_TEST_SUITE_P(MainWindow, ExitCommandTest,
                         ::testing::Values(ExitCommand{"SaveandExit", true},
                                           ExitCommand{"QuitButton", false},
                                           ExitCommand{"Exit1", false}),
                         [](const ::testing::TestParamInfo<ExitCommand>& row) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names and needs them to be unique; the control names meet both
                             // rules.
                             return std::string(row.param.control);
                         });

TEST_F(MainWindowTest, CloseBoxSavesNothing) {
    Start(kTwoRows);
    Main().SetService(1, "edited");
    EXPECT_TRUE(Main().close());
    EXPECT_EQ(FileBytes(), kTwoRows);
    EXPECT_EQ(ended, 0) << "closing ends the loop, not the process at once";
}

TEST_F(MainWindowTest, FailedSaveReportsAndKeepsFileAndWindow) {
    Start(kTwoRows);
    // Takes away the write permission to make the save fail; it is given back below for the retry.
    ASSERT_EQ(chmod("Password.Txt", 0444), 0);
    Main().SetService(1, "edited");
    Find<QMenu>("File1")->actions()[0]->trigger();
    EXPECT_EQ(reported, std::vector<std::string>{forms::IoErrorMessage(5)});
    EXPECT_EQ(FileBytes(), kTwoRows);
    EXPECT_TRUE(Main().isVisible());

    // Save and Exit: reported while the window is hidden, not ended, and
    // the window comes back after the box.
    bool visibleAtReport = true;
    // Replaces the reporter but keeps adding to reported, so the count goes on from 1 to 2. The
    // flag starts as true, so the check below also fails if no report comes.
    forms::SetErrorReporter([&](const std::string& message) {
        reported.push_back(message);
        visibleAtReport = Main().isVisible();
    });
    Find<QPushButton>("SaveandExit")->click();
    EXPECT_EQ(reported.size(), 2u);
    EXPECT_FALSE(visibleAtReport);
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(Main().isVisible());
    EXPECT_EQ(Main().Service(1), "edited");

    // A retry once the file can be written.
    ASSERT_EQ(chmod("Password.Txt", 0600), 0);
    Find<QPushButton>("SaveandExit")->click();
    EXPECT_EQ(ended, 1);
    // FALSE with CR and LF is 7 characters and edited is 6, so 13 reach exactly to the end of the
    // new text.
    EXPECT_EQ(FileBytes().substr(0, 13), "FALSE\r\nedited");
}

TEST_F(MainWindowTest, ClearAllFieldsUnticksFirstThenEmptiesEverything) {
    // The first and the last row are filled, so a clearing that missed either end would show. The
    // file says TRUE, so the password starts masked: six asterisks for secret.
    Start(RecordText("TRUE", {"s|~|n|~|secret|~|Work|~|Home|~|School|~|;", kEmptyRow, kEmptyRow,
                              kEmptyRow, kEmptyRow, "a|~|b|~|c|~|;"}));
    ASSERT_TRUE(Encrypt()->isChecked());
    ASSERT_EQ(Main().PasswordText(1), "******");
    // Connected after the window's own handler, so it sees the state right
    // after the nested click handler ran, before the slots are emptied.
    std::vector<std::string> seen;
    QObject::connect(Encrypt(), &QCheckBox::toggled, [&] {
        seen = {Main().PasswordText(1), Main().PlainPassword(1), Main().Service(1),
                Main().MaskFromFile()};
    });
    Find<QPushButton>("ClearAllFieldsButton")->click();
    // Unticking has put the plain password back into the field and turned MaskFromFile() to False
    // while row 1 is still full. Had the rows been emptied first, seen would hold empty texts.
    EXPECT_EQ(seen, (std::vector<std::string>{"secret", "secret", "s", "False"}));
    EXPECT_FALSE(Encrypt()->isChecked());
    for (int row = 1; row <= 6; ++row) {
        EXPECT_EQ(Main().Service(row), "");
        EXPECT_EQ(Main().LoginName(row), "");
        EXPECT_EQ(Main().PasswordText(row), "");
        EXPECT_EQ(Main().PlainPassword(row), "");
        for (auto l : {store::Location::Work, store::Location::Home, store::Location::School}) {
            EXPECT_FALSE(Main().LocationFlag(row, l));
        }
    }
    // Twice in a row: nothing changes and no click handler runs.
    seen.clear();
    // The signal toggled fires only on a change, and the box is already unticked.
    forms::ClearAllFieldsButtonClick(Main());
    EXPECT_TRUE(seen.empty());

    forms::Save1Click(Main());
    EXPECT_EQ(FileBytes(), kCleared);
}

TEST_F(MainWindowTest, FieldsHoldAnsiTextOfAnyLength) {
    const std::string big(10000, 'x');
    std::string high;
    // Each byte from 128 to 255 once: all 128 must survive the load and the save unchanged.
    for (int b = 128; b < 256; ++b) {
        high.push_back(static_cast<char>(b));
    }
    const std::string file =
        RecordText("FALSE", {big + "|~|" + high + "|~|" + big + "|~|;", kEmptyRow, kEmptyRow,
                             kEmptyRow, kEmptyRow, kEmptyRow});
    Start(file);
    EXPECT_EQ(Main().Service(1), big);
    EXPECT_EQ(Main().LoginName(1), high);
    forms::Save1Click(Main());
    EXPECT_EQ(FileBytes(), file);

    // More than QLineEdit's default limit of 32767 characters, so a field left at that default
    // would cut the text.
    Field("Service", 2)->insert(QString(40000, QLatin1Char('y')));
    EXPECT_EQ(Main().Service(2).size(), 40000u) << "no length limit";
}

TEST_F(MainWindowTest, CopyFromPasswordFieldIsMarkedSecret) {
    Start(kTwoRows);
    Activate();
    QClipboard* clipboard = QApplication::clipboard();
    // Returns the clipboard's own data, which the next copy replaces, so one result must be
    // checked before copying again.
    const auto copyFrom = [&](QLineEdit* field) {
        field->setFocus();
        field->selectAll();
        QTest::keySequence(field, QKeySequence::Copy);
        return clipboard->mimeData();
    };
    const QMimeData* fromPassword = copyFrom(Field("Password", 1));
    ASSERT_NE(fromPassword, nullptr);
    EXPECT_EQ(fromPassword->text(), "pw1");
    // The mark by which a clipboard manager that honours it knows to keep the text out of its
    // history.
    EXPECT_EQ(fromPassword->data("x-kde-passwordManagerHint"), "secret");
    const QMimeData* fromService = copyFrom(Field("Service", 1));
    EXPECT_EQ(fromService->text(), "mail");
    EXPECT_FALSE(fromService->hasFormat("x-kde-passwordManagerHint"));
}

} // namespace
