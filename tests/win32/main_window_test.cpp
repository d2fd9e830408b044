/*
 * Drives the main window as a user or the system would, with window messages and key strokes, and
 * checks what the controls show, what the record file holds and how the program ends. A test calls
 * Start, with file contents where it needs them, acts on the window, and reads the results after
 * Pump where messages may still be queued. Failures, the end of the program and the end of the
 * loop are read from the shared reported, ended and quitPosted. Whatever must influence the load
 * itself, such as a blocked file name or another error reporter, is put in place before Start.
 */
#include "forms/form.h"
#include "forms/guard.h"
#include "forms/texts.h"
#include "record_text.h"
#include "store/record_file.h"
#include "win32/controls.h"
#include "win32/design_face.h"
#include "window_fixture_win32.h"

#include <algorithm>
#include <windows.h>

namespace {

using win32::TextOf;

// Serves both as the file to load and as the bytes expected afterwards, so a test that must not
// save compares the whole file with it. The rows tick different boxes, which lets the load test
// see both ticked and unticked ones.
const std::string kTwoRows =
    RecordText("FALSE", {"mail|~|me|~|pw1|~|Work|~|;", "bank|~|you|~|pw2|~|Home|~|School|~|;",
                         kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow});
// The leading flag is FALSE here, while the clearing test starts from TRUE, so a match also shows
// that the flag was reset.
const std::string kCleared =
    RecordText("FALSE", {kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow});

// The handle stays the control's own and is not deleted here. A control without a font of its own
// answers null; the structure then stays zeroed and the comparisons fail.
LOGFONTA FontOf(HWND control) {
    LOGFONTA font{};
    auto* handle = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
    GetObjectA(handle, sizeof font, &font);
    return font;
}

// A client rectangle starts at 0,0, so right and bottom are its width and height.
SIZE ClientSize(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return SIZE{client.right, client.bottom};
}

using MainWindowTest = Win32WindowTest;

TEST_F(MainWindowTest, WindowFontsMenuAndBorders) {
    Start();
    HWND window = Main().Handle();
    const forms::Form& form = forms::MainForm();
    EXPECT_EQ(TextOf(window), form.caption);
    const SIZE client = ClientSize(window);
    EXPECT_EQ(client.cx, form.clientWidth);
    EXPECT_EQ(client.cy, form.clientHeight);
    const auto style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_EQ((style & WS_MINIMIZEBOX) != 0, form.frame.minimiseBox);
    EXPECT_EQ((style & WS_MAXIMIZEBOX) != 0, form.frame.maximiseBox);
    EXPECT_FALSE(style & WS_THICKFRAME) << "a fixed border";
    EXPECT_TRUE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);

    const LOGFONTA design = FontOf(Find("Service1"));
    // The design's face or the look-alike that keeps its widths here.
    const auto& faces = win32::CandidateFaces();
    EXPECT_NE(std::find(faces.begin(), faces.end(), design.lfFaceName), faces.end())
        << design.lfFaceName;
    // A negative height is the character height in pixels: at 96 DPI, 8 points give 8 * 96 / 72 =
    // 10.67, rounded to 11, and the heading's 16 is 12 points. These literals, like the unscaled
    // client size above, hold only at 96 DPI.
    EXPECT_EQ(design.lfHeight, -11);
    EXPECT_EQ(design.lfWeight, FW_NORMAL);
    const LOGFONTA heading = FontOf(Find("Label1"));
    EXPECT_STREQ(heading.lfFaceName, "Arial");
    EXPECT_EQ(heading.lfHeight, -16);
    EXPECT_EQ(heading.lfWeight, FW_BOLD);

    HMENU bar = GetMenu(window);
    ASSERT_NE(bar, nullptr);
    // Items are asked for by position because submenus and the separator have no command id to
    // look them up by.
    const auto item = [](HMENU menu, UINT position) {
        char text[64] = {};
        GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
        return std::string(text);
    };
    ASSERT_EQ(GetMenuItemCount(bar), 2);
    EXPECT_EQ(item(bar, 0), "&File");
    EXPECT_EQ(item(bar, 1), "&Help");
    HMENU file = GetSubMenu(bar, 0);
    ASSERT_EQ(GetMenuItemCount(file), 3);
    EXPECT_EQ(item(file, 0), "&Save");
    EXPECT_TRUE(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_EQ(item(file, 2), "&Exit");
    // Ties the ids to the menu items, so the WM_COMMAND messages other tests send with them stand
    // for choosing the item.
    EXPECT_EQ(GetMenuItemID(file, 0), static_cast<UINT>(Main().ControlId("Save1")));
    EXPECT_EQ(GetMenuItemID(file, 2), static_cast<UINT>(Main().ControlId("Exit1")));
    HMENU help = GetSubMenu(bar, 1);
    EXPECT_EQ(item(help, 0), "&About");
    EXPECT_EQ(GetMenuItemID(help, 0), static_cast<UINT>(Main().ControlId("About1")));
}

TEST_F(MainWindowTest, CentredOnTheScreenAtTheFirstShowing) {
    Start();
    RECT frame{};
    GetWindowRect(Main().Handle(), &frame);
    // The 0 keeps the corner on the screen when the frame is larger than it: on a width of 1024, a
    // frame of 800 starts at 112, while one of 1100 would start at -38 and is held at 0.
    EXPECT_EQ(frame.left,
              std::max(0L, (GetSystemMetrics(SM_CXSCREEN) - (frame.right - frame.left)) / 2));
    EXPECT_EQ(frame.top,
              std::max(0L, (GetSystemMetrics(SM_CYSCREEN) - (frame.bottom - frame.top)) / 2));
}

TEST_F(MainWindowTest, LoadsTheFileIntoTheControlsAndTextsHaveNoLimit) {
    Start(kTwoRows);
    EXPECT_EQ(TextOf(Find("Service1")), "mail");
    EXPECT_EQ(TextOf(Find("Password2")), "pw2");
    EXPECT_TRUE(win32::IsTicked(Find("Workbox1")));
    EXPECT_TRUE(win32::IsTicked(Find("Schoolbox2")));
    EXPECT_FALSE(win32::IsTicked(Find("SchoolBox1")));
    EXPECT_EQ(FocusName(), "Service1") << "the first tab stop has the focus";
    // Both start with values other than the expected 0 and 4, so a message that filled in nothing
    // would fail the checks.
    DWORD start = 1, end = 0;
    SendMessageA(Find("Service1"), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 4u) << "entering it selected its text";

    const std::string longText(40000, 'x');
    Main().SetService(3, longText);
    EXPECT_EQ(Main().Service(3), longText);
    // An edit control's limit binds typing and pasting, not a text set by the program, so the long
    // text above does not prove it was raised; the limit itself is asked for too.
    EXPECT_GT(SendMessageA(Find("Name4"), EM_GETLIMITTEXT, 0, 0), 40000);
    // High code-page bytes pass through the ANSI controls unchanged.
    Main().SetLoginName(5, "caf\xE9 \x80\xFF");
    EXPECT_EQ(Main().LoginName(5), "caf\xE9 \x80\xFF");
}

// Gives an empty string when the clipboard cannot be opened or holds no text. The data belongs to
// the clipboard, so it is copied before CloseClipboard and not freed.
std::string ClipboardText() {
    std::string text;
    if (OpenClipboard(nullptr)) {
        if (HANDLE data = GetClipboardData(CF_TEXT)) {
            text = static_cast<const char*>(GlobalLock(data));
            GlobalUnlock(data);
        }
        CloseClipboard();
    }
    return text;
}

// What a password field copies is marked private; other fields' copies are not.
TEST_F(MainWindowTest, CopiesFromPasswordFieldsStayOutOfClipboardHistory) {
    Start(RecordText("FALSE", {"mail|~|me|~|secret|~|;"}));
    // Registering a name again returns the same id, so these match the formats the program
    // registers under those names.
    const UINT exclude = RegisterClipboardFormatA("ExcludeClipboardContentFromMonitorProcessing");
    const UINT history = RegisterClipboardFormatA("CanIncludeInClipboardHistory");
    // Password1 goes first, so the pass for Service1 also shows that the marks do not linger from
    // the copy before.
    for (const char* name : {"Password1", "Service1"}) {
        SCOPED_TRACE(name);
        HWND field = Find(name);
        SendMessageA(field, EM_SETSEL, 0, -1);
        SendMessageA(field, WM_COPY, 0, 0);
        const bool password = std::string(name) == "Password1";
        EXPECT_EQ(ClipboardText(), password ? "secret" : "mail");
        EXPECT_EQ(IsClipboardFormatAvailable(exclude) != FALSE, password);
        EXPECT_EQ(IsClipboardFormatAvailable(history) != FALSE, password);
    }
}

TEST_F(MainWindowTest, TabWalksTheGridThenTheCommandsAndBack) {
    Start();
    std::vector<std::string> expected;
    for (int row = 1; row <= 6; ++row) {
        const std::string n = std::to_string(row);
        for (const std::string stem : {"Service", "Name", "Password", "Workbox", "Homebox"}) {
            expected.push_back(stem + n);
        }
        // The first row's box is spelled with a capital B, and the names are compared exactly.
        expected.push_back(row == 1 ? "SchoolBox1" : "Schoolbox" + n);
    }
    // The closing Service1 checks that Tab wraps round. With 36 grid stops and these 6 names there
    // are 42 entries; less the starting one, that makes 41 presses.
    for (const char* name : {"Encrypt", "SaveandExit", "QuitButton", "HelpButton",
                             "ClearAllFieldsButton", "Service1"}) {
        expected.push_back(name);
    }
    // The walk starts from the focus the window starts with.
    expected.erase(expected.begin());
    std::vector<std::string> walked;
    for (size_t i = 0; i < expected.size(); ++i) {
        Key(VK_TAB);
        walked.push_back(FocusName());
    }
    EXPECT_EQ(walked, expected);
}

TEST_F(MainWindowTest, AccessLettersEnterAndEsc) {
    Start(RecordText("FALSE", {"mail|~|me|~|pw1|~|Work|~|;"}));
    Key('M', true);
    EXPECT_TRUE(Main().MaskFlag()) << "Alt+M ticks Mask Passwords and runs its click";
    EXPECT_EQ(Main().PasswordText(1), "***");
    // The mask changes only what the field shows; the real password must still be there for a
    // save.
    EXPECT_EQ(Main().PlainPassword(1), "pw1");
    // Enter and Esc in an edit field run no command.
    SetFocus(Find("Service1"));
    Key(VK_RETURN);
    Key(VK_ESCAPE);
    EXPECT_EQ(Main().Service(1), "mail");
    EXPECT_TRUE(Main().IsShown());
    EXPECT_EQ(ended, 0);
    Key('C', true);
    EXPECT_FALSE(Main().MaskFlag()) << "Alt+C runs Clear All Fields";
    EXPECT_EQ(Main().Service(1), "");
    EXPECT_EQ(Main().PlainPassword(1), "");
    // Enter on a focused button clicks it.
    SetFocus(Find("HelpButton"));
    Key(VK_RETURN);
    EXPECT_TRUE(HelpWindow().IsShown());
    EXPECT_TRUE(reported.empty());
}

TEST_F(MainWindowTest, SaveAndExitWritesHidesAndEnds) {
    Start();
    Main().SetService(1, "svc");
    Main().SetPasswordText(1, "pw");
    Main().SetLocationFlag(1, store::Location::Home, true);
    SendMessageA(Find("SaveandExit"), BM_CLICK, 0, 0);
    Pump();
    // The unset login name stays as an empty field, which is why two separators stand side by side
    // after svc.
    EXPECT_EQ(FileBytes(), RecordText("FALSE", {"svc|~||~|pw|~|Home|~|;", kEmptyRow, kEmptyRow,
                                                kEmptyRow, kEmptyRow, kEmptyRow}));
    EXPECT_FALSE(Main().IsShown());
    EXPECT_TRUE(quitPosted) << "closing the main window ends the loop";
    EXPECT_EQ(ended, 1);
}

// The ways out that save nothing, each as the system delivers it.
class WayOutTest : public Win32WindowTest, public ::testing::WithParamInterface<const char*> {};

// Service1 is changed first, so a way out that did save would alter the file and fail the
// comparison.
TEST_P(WayOutTest, SavesNothing) {
    Start(kTwoRows);
    Main().SetService(1, "changed");
    const std::string way = GetParam();
    if (way == "Cancel") {
        SendMessageA(Find("QuitButton"), BM_CLICK, 0, 0);
    } else if (way == "FileExit") {
        SendMessageA(Main().Handle(), WM_COMMAND, static_cast<WPARAM>(Main().ControlId("Exit1")),
                     0);
    } else if (way == "CloseBox") {
        SendMessageA(Main().Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    } else {
        // The system first asks every program whether the session may end, then tells it with TRUE
        // that it does. This way ends the program without a quit message, hence the exception in
        // the last check.
        EXPECT_TRUE(SendMessageA(Main().Handle(), WM_QUERYENDSESSION, 0, 0));
        SendMessageA(Main().Handle(), WM_ENDSESSION, TRUE, 0);
    }
    Pump();
    EXPECT_EQ(FileBytes(), kTwoRows);
    if (way == "CloseBox") {
        EXPECT_EQ(ended, 0) << "the loop ends; start-up then ends the process";
        EXPECT_TRUE(Main().IsShown()) << "the main window is not hidden by closing";
        EXPECT_TRUE(quitPosted);
    } else {
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(quitPosted, way != "EndOfSession");
    }
}

INSTANTIATE_TEST_SUITE_P(MainWindow, WayOutTest,
                         ::testing::Values("Cancel", "FileExit", "CloseBox", "EndOfSession"),
                         [](const ::testing::TestParamInfo<const char*>& row) {
                             // The parameter is both the test's name and the way chosen above, so
                             // a new value needs a branch of its own or it runs as the end of the
                             // session.
                             return std::string(row.param);
                         });

TEST_F(MainWindowTest, ClearAllFieldsThenSaveWritesEmptyRows) {
    Start(RecordText("TRUE", {"mail|~|me|~|secret|~|Work|~|Home|~|School|~|;"}));
    SendMessageA(Find("ClearAllFieldsButton"), BM_CLICK, 0, 0);
    SendMessageA(Main().Handle(), WM_COMMAND, static_cast<WPARAM>(Main().ControlId("Save1")), 0);
    Pump();
    EXPECT_EQ(FileBytes(), kCleared);
    EXPECT_TRUE(Main().IsShown());
    EXPECT_EQ(ended, 0);
}

// A load that fails is reported while the window is still hidden; the window
// then comes up all the same.
TEST_F(MainWindowTest, FailedLoadIsReportedBeforeTheWindowShows) {
    // A directory of that name makes opening the file fail with a real system error.
    CreateDirectoryA("Password.Txt", nullptr);
    std::vector<bool> visibleAtReport;
    forms::SetErrorReporter([&](const std::string& message) {
        reported.push_back(message);
        // The load may report before the window object exists, so the pointer is tested before
        // IsShown is called.
        visibleAtReport.push_back(win32::Password != nullptr && win32::Password->IsShown());
    });
    Start();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(visibleAtReport, std::vector<bool>{false});
    EXPECT_TRUE(Main().IsShown());
    EXPECT_FALSE(HelpWindow().IsShown());
}

TEST_F(MainWindowTest, FailedSaveAndExitReportsAndComesBack) {
    Start(kTwoRows);
    // The read-only mark refuses the write with Windows error 5, access denied, which is the code
    // expected in the message below.
    SetFileAttributesA("Password.Txt", FILE_ATTRIBUTE_READONLY);
    SendMessageA(Find("SaveandExit"), BM_CLICK, 0, 0);
    Pump();
    EXPECT_EQ(reported, std::vector<std::string>{forms::IoErrorMessage(5)});
    EXPECT_TRUE(Main().IsShown()) << "shown again to retry or to leave";
    EXPECT_EQ(ended, 0);
    // Cleared again because Windows does not delete a file while it is read-only. The comparison
    // that follows shows the failed save left the old contents whole.
    SetFileAttributesA("Password.Txt", FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(FileBytes(), kTwoRows);
}

} // namespace
