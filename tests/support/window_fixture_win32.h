#pragma once

#include "forms/form.h"
#include "temp_dir.h"
#include "win32/help_window.h"
#include "win32/main_window.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// Both Win32 windows over a fresh working directory, created as start-up
// does, with the error box replaced by a recorder and the ending of the
// process by a counter. Input reaches them as the system sends it: real
// pointer input, keys posted to the focused control and taken through the
// program's own dialog-message loop.
class Win32WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void Start(const std::string* file = nullptr);
    void Start(const std::string& file) { Start(&file); }

    win32::TPassword& Main() { return *main_; }
    win32::THelp& HelpWindow() { return *help_; }
    // Leaves the program without a help window, as it starts.
    void DropHelpWindow() { help_.reset(); }
    HWND Find(const std::string& name);
    std::string FocusName() const;
    std::string FileBytes() const;

    // Runs the message loop until nothing is waiting.
    void Pump();
    // Runs the loop until `done` holds or two seconds have passed.
    bool PumpUntil(const std::function<bool()>& done);
    // A key pressed and released on the focused control; with Alt as the
    // system sends it (WM_SYSKEYDOWN with the context bit).
    void Key(UINT key, bool alt = false);
    // Moves the real pointer to a point of the main window's client area,
    // and presses or releases the left button there.
    void PointerTo(int x, int y);
    void PointerTo(forms::Point point) { PointerTo(point.x, point.y); }
    void LeftButton(bool down);
    // The client-area rectangle of a control, in its parent's coordinates.
    RECT Place(HWND control) const;

    std::unique_ptr<TempWorkDir> dir;
    std::vector<std::string> reported;
    int ended = 0;
    bool quitPosted = false;

private:
    std::unique_ptr<win32::TPassword> main_;
    std::unique_ptr<win32::THelp> help_;
};
