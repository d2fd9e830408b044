#include "forms/guard.h"
#include "forms/texts.h"
#include "win32/controls.h"
#include "win32/error_box.h"
#include "window_fixture_win32.h"

namespace {

using HelpWindowTest = Win32WindowTest;

TEST_F(HelpWindowTest, CaptionSizeAndStyle) {
    Start();
    HWND window = HelpWindow().Handle();
    EXPECT_FALSE(HelpWindow().IsShown()) << "created hidden";
    EXPECT_EQ(win32::TextOf(window), "Help");
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 481);
    EXPECT_EQ(client.bottom, 248);
    const auto style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_TRUE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

// One task-bar entry: the help window is owned by the program's hidden
// window "Quillet" with MAINICON, so it gets no button or Alt+Tab entry of
// its own; the main window is no one's and carries the program's. Not owned
// by the main window, the help window does not take the main window's
// activation when the main window is activated with it up.
TEST_F(HelpWindowTest, OwnedByTheProgramsHiddenWindow) {
    Start();
    HWND main = Main().Handle();
    EXPECT_EQ(GetWindow(main, GW_OWNER), nullptr);
    HWND help = HelpWindow().Handle();
    HWND program = GetWindow(help, GW_OWNER);
    ASSERT_NE(program, nullptr);
    EXPECT_NE(program, main);
    EXPECT_EQ(GetWindow(program, GW_OWNER), nullptr);
    EXPECT_EQ(win32::TextOf(program), "Quillet");
    EXPECT_FALSE(IsWindowVisible(program));
    EXPECT_EQ(reinterpret_cast<HICON>(GetClassLongPtrA(program, GCLP_HICON)), win32::MainIcon());
    EXPECT_TRUE(GetWindowLongA(main, GWL_EXSTYLE) & WS_EX_APPWINDOW);
    EXPECT_FALSE(GetWindowLongA(help, GWL_EXSTYLE) & WS_EX_APPWINDOW);

    SendMessageA(main, WM_COMMAND, static_cast<WPARAM>(Main().ControlId("About1")), 0);
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == help; }));
    SetForegroundWindow(main);
    SetActiveWindow(main);
    EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == main; }));
    // Given a moment to hand the activation on, it stays.
    Sleep(200);
    Pump();
    EXPECT_EQ(GetActiveWindow(), main);
    EXPECT_EQ(FocusName(), "Service1");
    EXPECT_TRUE(HelpWindow().IsShown());
}

// The program starts without it and makes it at the first click on Help,
// then shows that one again.
TEST_F(HelpWindowTest, MadeWhenFirstAskedFor) {
    Start();
    DropHelpWindow();
    ASSERT_EQ(win32::Help, nullptr);
    SendMessageA(Find("HelpButton"), BM_CLICK, 0, 0);
    Pump();
    ASSERT_NE(win32::Help, nullptr);
    win32::THelp* made = win32::Help;
    ASSERT_TRUE(made->IsShown());
    EXPECT_EQ(win32::TextOf(made->Handle()), "Help");
    EXPECT_NE(win32::FindControl(made->Handle(), "Button1"), nullptr);
    made->Hide();
    SendMessageA(Find("HelpButton"), BM_CLICK, 0, 0);
    Pump();
    EXPECT_EQ(win32::Help, made);
    EXPECT_TRUE(made->IsShown());
    EXPECT_TRUE(reported.empty());
}

TEST_F(HelpWindowTest, ShownCentredOnTopThenWhereItWasLeft) {
    Start();
    SendMessageA(Find("HelpButton"), BM_CLICK, 0, 0);
    Pump();
    HWND window = HelpWindow().Handle();
    ASSERT_TRUE(HelpWindow().IsShown());
    EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == window; }));
    EXPECT_EQ(FocusName(), "Button1") << "OK has the focus whenever the window is active";
    RECT frame{};
    GetWindowRect(window, &frame);
    EXPECT_EQ(frame.left,
              std::max(0L, (GetSystemMetrics(SM_CXSCREEN) - (frame.right - frame.left)) / 2));
    EXPECT_EQ(frame.top,
              std::max(0L, (GetSystemMetrics(SM_CYSCREEN) - (frame.bottom - frame.top)) / 2));

    SetWindowPos(window, nullptr, 20, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // Esc does nothing; Enter on OK hides it.
    Key(VK_ESCAPE);
    EXPECT_TRUE(HelpWindow().IsShown());
    Key(VK_RETURN);
    EXPECT_FALSE(HelpWindow().IsShown());
    SendMessageA(Main().Handle(), WM_COMMAND, static_cast<WPARAM>(Main().ControlId("About1")), 0);
    Pump();
    ASSERT_TRUE(HelpWindow().IsShown());
    GetWindowRect(window, &frame);
    EXPECT_EQ(frame.left, 20);
    EXPECT_EQ(frame.top, 30);
    // The close box hides it too; the program runs on.
    SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
    EXPECT_FALSE(HelpWindow().IsShown());
    EXPECT_TRUE(Main().IsShown());
    EXPECT_FALSE(quitPosted);
    EXPECT_EQ(ended, 0);
}

// The error box itself, while it is up: found among the thread's windows by
// a timer that runs inside its modal loop.
struct BoxSeen {
    bool found = false;
    std::string caption, text;
    bool mainEnabled = true, helpEnabled = true, onTop = false, hasIcon = false;
};
BoxSeen seen;
HWND mainWindow = nullptr;
HWND helpWindow = nullptr;

// The box's icon: a picture holding the system's stop sign. The search ends
// (FALSE) when it is found.
BOOL CALLBACK IsStopSign(HWND control, LPARAM) {
    const auto icon = reinterpret_cast<HICON>(SendMessageA(control, STM_GETICON, 0, 0));
    return icon != nullptr && icon == LoadIconA(nullptr, MAKEINTRESOURCEA(32513)) ? FALSE : TRUE;
}

BOOL CALLBACK FindBox(HWND window, LPARAM) {
    char className[16] = {};
    GetClassNameA(window, className, sizeof className);
    if (std::string(className) != "#32770" || !IsWindowVisible(window)) {
        return TRUE;
    }
    seen.found = true;
    seen.caption = win32::TextOf(window);
    seen.text = win32::TextOf(GetDlgItem(window, 0xFFFF));
    seen.hasIcon = EnumChildWindows(window, IsStopSign, 0) == FALSE;
    seen.mainEnabled = IsWindowEnabled(mainWindow) != FALSE;
    seen.helpEnabled = IsWindowEnabled(helpWindow) != FALSE;
    seen.onTop = (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    PostMessageA(window, WM_COMMAND, IDOK, 0);
    return FALSE;
}

void CALLBACK LookForBox(HWND, UINT, UINT_PTR timer, DWORD) {
    EnumThreadWindows(GetCurrentThreadId(), FindBox, 0);
    if (seen.found) {
        KillTimer(nullptr, timer);
    }
}

TEST_F(HelpWindowTest, ErrorBoxIsAboveEverythingAndTakesAllInput) {
    Start();
    SendMessageA(Find("HelpButton"), BM_CLICK, 0, 0);
    Pump();
    mainWindow = Main().Handle();
    helpWindow = HelpWindow().Handle();
    seen = BoxSeen{};
    SetTimer(nullptr, 0, 50, LookForBox);
    win32::ShowErrorBox(forms::IoErrorMessage(5));
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.caption, forms::kApplicationTitle);
    EXPECT_EQ(seen.text, forms::ErrorBoxText(forms::IoErrorMessage(5)));
    EXPECT_TRUE(seen.hasIcon) << "the stop sign";
    EXPECT_TRUE(seen.onTop) << "above the on-top help window";
    EXPECT_FALSE(seen.mainEnabled);
    EXPECT_FALSE(seen.helpEnabled);
    EXPECT_TRUE(IsWindowEnabled(mainWindow));
    EXPECT_TRUE(IsWindowEnabled(helpWindow));
    EXPECT_TRUE(GetWindowLongA(helpWindow, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

// Here without the help window, whose own activation at its showing comes
// from the window manager at a moment of its choosing.
TEST_F(HelpWindowTest, WindowActiveBeforeTheBoxIsActiveAfterIt) {
    Start();
    mainWindow = Main().Handle();
    helpWindow = HelpWindow().Handle();
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == mainWindow; }));
    seen = BoxSeen{};
    SetTimer(nullptr, 0, 50, LookForBox);
    win32::ShowErrorBox(forms::IoErrorMessage(32));
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.text, forms::ErrorBoxText(forms::IoErrorMessage(32)));
    EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == mainWindow; }));
    EXPECT_EQ(FocusName(), "Service1") << "and its control has the focus again";
}

} // namespace
