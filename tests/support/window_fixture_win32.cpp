/*
 * Runs the Win32 windows inside the test's own process and thread. The error and process-end hooks
 * go in first, the windows are made next, and input is then posted or injected and carried to them
 * by pumping the queue. Helpers that send input pump before they return, so a test can check the
 * result straight away. Taking down goes in reverse: windows, leftover messages, hooks, directory.
 */
#include "window_fixture_win32.h"

#include "forms/guard.h"
#include "win32/controls.h"
#include "win32/form.h"

#include <fstream>
#include <iterator>

void Win32WindowTest::SetUp() {
    dir = std::make_unique<TempWorkDir>();
    forms::SetErrorReporter([this](const std::string& message) { reported.push_back(message); });
    forms::SetProcessEnder([this] { ++ended; });
}

void Win32WindowTest::TearDown() {
    help_.reset();
    // One the program made itself.
    delete win32::Help;
    main_.reset();
    // The queue belongs to the thread and outlives the windows, so it is emptied here, while the
    // hooks still point at a living fixture.
    Pump();
    forms::SetErrorReporter(nullptr);
    forms::SetProcessEnder(nullptr);
    dir.reset();
}

void Win32WindowTest::Start(const std::string* file) {
    if (file != nullptr) {
        WriteFileBytes("Password.Txt", *file);
    }
    main_ = std::make_unique<win32::TPassword>();
    main_->ShowAndActivate();
    help_ = std::make_unique<win32::THelp>();
    // The result is dropped: if the window does not become active, the test goes on after about
    // two seconds.
    PumpUntil([this] { return GetActiveWindow() == main_->Handle(); });
}

HWND Win32WindowTest::Find(const std::string& name) {
    HWND found = win32::FindControl(main_->Handle(), name);
    if (found == nullptr && help_ != nullptr) {
        found = win32::FindControl(help_->Handle(), name);
    }
    EXPECT_NE(found, nullptr) << "no control named " << name;
    return found;
}

std::string Win32WindowTest::FocusName() const {
    return win32::ControlName(GetFocus());
}

std::string Win32WindowTest::FileBytes() const {
    return ReadFileBytes("Password.Txt");
}

void Win32WindowTest::Pump() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // Noted rather than obeyed, so that the messages behind it are still handled.
        if (message.message == WM_QUIT) {
            quitPosted = true;
            continue;
        }
        win32::DispatchLoopMessage(message);
    }
}

bool Win32WindowTest::PumpUntil(const std::function<bool()>& done) {
    // 200 rounds of 10 ms make the two seconds; a condition that already holds costs no sleep.
    for (int round = 0; round < 200; ++round) {
        Pump();
        if (done()) {
            return true;
        }
        Sleep(10);
    }
    return false;
}

void Win32WindowTest::Key(UINT key, bool alt) {
    HWND target = GetFocus();
    const UINT scan = MapVirtualKeyA(key, 0);
    const LPARAM context = alt ? (1L << 29) : 0;
    // Repeat count 1 in the low word, scan code from bit 16. Tab (scan 0x0F) gives 0x000F0001 down
    // and 0xC00F0001 up.
    const auto down = static_cast<LPARAM>(1 | (scan << 16)) | context;
    const auto up = down | static_cast<LPARAM>(3UL << 30);
    if (alt) {
        BYTE state[256] = {};
        GetKeyboardState(state);
        // Posted messages leave the thread's key state alone, so Alt is marked as held by hand for
        // code that asks GetKeyState.
        state[VK_MENU] = 0x80;
        SetKeyboardState(state);
        PostMessageA(target, WM_SYSKEYDOWN, key, down);
        Pump();
        // The key-down may have moved the focus, so the key-up goes to whichever window has it
        // now.
        PostMessageA(GetFocus() != nullptr ? GetFocus() : target, WM_SYSKEYUP, key, up);
        Pump();
        state[VK_MENU] = 0;
        SetKeyboardState(state);
    } else {
        PostMessageA(target, WM_KEYDOWN, key, down);
        Pump();
        PostMessageA(GetFocus() != nullptr ? GetFocus() : target, WM_KEYUP, key, up);
    }
    Pump();
}

void Win32WindowTest::PointerTo(int x, int y) {
    POINT point{x, y};
    ClientToScreen(main_->Handle(), &point);
    SetCursorPos(point.x, point.y);
    PumpUntil([&] {
        POINT now{};
        GetCursorPos(&now);
        return now.x == point.x && now.y == point.y;
    });
    Pump();
}

void Win32WindowTest::LeftButton(bool down) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    SendInput(1, &input, sizeof input);
    // Injected input arrives a little later, and Pump returns as soon as the queue is empty.
    Sleep(20);
    Pump();
}

RECT Win32WindowTest::Place(HWND control) const {
    RECT place{};
    GetWindowRect(control, &place);
    // The rectangle is mapped as two points, its top left and bottom right corners.
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
    return place;
}
