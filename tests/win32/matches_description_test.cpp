// Each control of both windows as the description in forms/ has it: class,
// parent, place, size, caption, font and tab stop, at the screen's DPI (96
// as designed, or the DPI this run's prefix sets).
#include "control_checks.h"
#include "form_rows.h"
#include "forms/grid.h"
#include "forms/guard.h"
#include "temp_dir.h"
#include "win32/controls.h"
#include "win32/dpi.h"
#include "win32/form.h"
#include "win32/help_window.h"
#include "win32/main_window.h"

#include <windows.h>

namespace {

bool IsLocationBox(const std::string& name) {
    for (int row = store::kFirstRow; row <= store::kLastRow; ++row) {
        for (const store::Location location :
             {store::Location::Work, store::Location::Home, store::Location::School}) {
            if (forms::CellControlName(location, row) == name) {
                return true;
            }
        }
    }
    return false;
}

// The windows are only looked at: one pair serves a whole suite.
class BothWindows : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new TempWorkDir;
        forms::SetErrorReporter([](const std::string&) {});
        password = new win32::TPassword;
        password->ShowAndActivate();
        help = new win32::THelp;
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            win32::DispatchLoopMessage(message);
        }
    }
    static void TearDownTestSuite() {
        delete help;
        delete password;
        forms::SetErrorReporter(nullptr);
        delete dir;
    }
    static win32::Form& Window(const forms::Form& form) {
        if (&form == &forms::HelpForm()) {
            return *help;
        }
        return *password;
    }

    static inline TempWorkDir* dir = nullptr;
    static inline win32::TPassword* password = nullptr;
    static inline win32::THelp* help = nullptr;
};

class WindowMatchesDescription : public BothWindows,
                                 public ::testing::WithParamInterface<FormRow> {};

TEST_P(WindowMatchesDescription, Control) {
    const forms::Form& form = *GetParam().form;
    win32::Form& window = Window(form);
    ExpectAsDesigned(window.Handle(), form, *GetParam().control, window.Dpi());
}

INSTANTIATE_TEST_SUITE_P(Forms, WindowMatchesDescription, ::testing::ValuesIn(AllFormRows()),
                         FormRowName);

// Every caption and label a user reads is whole: measured in its
// control's own font, it keeps within what the control leaves it. Only the
// grid's location boxes show no caption, as designed: at 17 x 17 a box has
// room for its mark alone.
class CaptionFits : public BothWindows, public ::testing::WithParamInterface<FormRow> {};

TEST_P(CaptionFits, InItsControl) {
    const forms::Form& form = *GetParam().form;
    const forms::Control& want = *GetParam().control;
    const int dpi = Window(form).Dpi();
    HWND control = win32::FindControl(Window(form).Handle(), want.name);
    ASSERT_NE(control, nullptr);
    const int room = CaptionRoom(control, form, want, dpi);
    if (room <= 0) {
        EXPECT_TRUE(IsLocationBox(want.name)) << want.name << " shows no caption";
        return;
    }
    const std::string shown = ShownText(want);
    HDC dc = GetDC(control);
    HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
    SIZE text{};
    GetTextExtentPoint32A(dc, shown.c_str(), static_cast<int>(shown.size()), &text);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    EXPECT_LE(text.cx, room) << "\"" << shown << "\" at " << dpi << " DPI";
}

std::vector<FormRow> CaptionRows() {
    std::vector<FormRow> rows;
    for (const FormRow& row : AllFormRows()) {
        if (!row.control->caption.empty()) {
            rows.push_back(row);
        }
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Forms, CaptionFits, ::testing::ValuesIn(CaptionRows()), FormRowName);

using ScaledToTheScreen = BothWindows;

// Both windows take the screen's DPI, their client areas scale with it, and
// every check box is at least as large as the system draws its check mark,
// so that no mark is clipped.
TEST_F(ScaledToTheScreen, ClientAreasAndCheckMarks) {
    const int dpi = ScreenDpiOfThisRun();
    for (const forms::Form* form : {&forms::MainForm(), &forms::HelpForm()}) {
        SCOPED_TRACE(form->className);
        win32::Form& window = Window(*form);
        EXPECT_EQ(window.Dpi(), dpi);
        EXPECT_EQ(win32::DpiOf(window.Handle()), dpi) << "the screen's DPI, as the system gives it";
        RECT client{};
        GetClientRect(window.Handle(), &client);
        EXPECT_EQ(client.right, ScaledLength(form->clientWidth, dpi));
        EXPECT_EQ(client.bottom, ScaledLength(form->clientHeight, dpi));
        // The classic check mark is 13 pixels at 96 DPI.
        const int mark = std::max(win32::SystemMetric(SM_CXMENUCHECK, dpi), ScaledLength(13, dpi));
        for (const forms::Control& control : form->controls) {
            if (control.kind != forms::Kind::CheckBox) {
                continue;
            }
            RECT box{};
            GetClientRect(win32::FindControl(window.Handle(), control.name), &box);
            EXPECT_GE(box.right, mark) << control.name;
            EXPECT_GE(box.bottom, mark) << control.name;
        }
    }
}

} // namespace
