// A window moved to a screen of another DPI (WM_DPICHANGED, as Windows 8.1
// and later send it to a per-monitor aware program): it takes the suggested
// rectangle, and every control follows the description at the new DPI.
#include "control_checks.h"
#include "win32/dpi.h"
#include "window_fixture_win32.h"

#include <windows.h>

namespace {

using DpiChangeTest = Win32WindowTest;

TEST_F(DpiChangeTest, EveryControlFollowsTheNewDpi) {
    Start();
    // From the designed 96 DPI to 150 %, or back to 96 where the run's
    // screen has another DPI.
    const int target = Main().Dpi() == 96 ? 144 : 96;
    for (win32::Form* window :
         {static_cast<win32::Form*>(&Main()), static_cast<win32::Form*>(&HelpWindow())}) {
        const forms::Form& form = window == &Main() ? forms::MainForm() : forms::HelpForm();
        SCOPED_TRACE(form.className);
        RECT suggested{40, 30, 40 + 900, 30 + 520};
        SendMessageA(window->Handle(), win32::kDpiChangedMessage, MAKEWPARAM(target, target),
                     reinterpret_cast<LPARAM>(&suggested));
        Pump();
        EXPECT_EQ(window->Dpi(), target);
        RECT frame{};
        GetWindowRect(window->Handle(), &frame);
        EXPECT_EQ(frame.left, suggested.left);
        EXPECT_EQ(frame.top, suggested.top);
        EXPECT_EQ(frame.right, suggested.right);
        EXPECT_EQ(frame.bottom, suggested.bottom);
        for (const forms::Control& control : form.controls) {
            ExpectAsDesigned(window->Handle(), form, control, target);
        }
    }
}

} // namespace
