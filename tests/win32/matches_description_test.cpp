// Each control of both windows as the description in forms/ has it: class,
// parent, place, size, caption, font and tab stop.
#include "form_rows.h"
#include "platform/guard.h"
#include "temp_dir.h"
#include "win32/controls.h"
#include "win32/form.h"
#include "win32/help_window.h"
#include "win32/main_window.h"

#include <windows.h>

namespace {

class WindowMatchesDescription : public ::testing::TestWithParam<FormRow> {
protected:
    // The windows are only looked at: one pair serves every row.
    static void SetUpTestSuite() {
        dir = new TempWorkDir;
        platform::SetErrorReporter([](const std::string&) {});
        password = new win32::TPassword;
        password->ShowAndActivate();
        help = new win32::THelp;
        MSG message{};
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            win32::DispatchLoopMessage(message);
        }
    }
    static void TearDownTestSuite() {
        delete help;
        delete password;
        platform::SetErrorReporter(nullptr);
        delete dir;
    }
    static HWND Window(const forms::Form& form) {
        return &form == &forms::HelpForm() ? help->Handle() : password->Handle();
    }

    static inline TempWorkDir* dir = nullptr;
    static inline win32::TPassword* password = nullptr;
    static inline win32::THelp* help = nullptr;
};

const char* ClassOf(forms::Kind kind) {
    switch (kind) {
    case forms::Kind::Label:
    case forms::Kind::Picture:
        return "Static";
    case forms::Kind::Panel:
        return "TPanel";
    case forms::Kind::Edit:
        return "Edit";
    case forms::Kind::CheckBox:
    case forms::Kind::Button:
        break;
    }
    return "Button";
}

TEST_P(WindowMatchesDescription, Control) {
    const forms::Form& form = *GetParam().form;
    const forms::Control& want = *GetParam().control;
    HWND control = win32::FindControl(Window(form), want.name);
    ASSERT_NE(control, nullptr) << "no control named " << want.name;
    char className[32] = {};
    GetClassNameA(control, className, sizeof className);
    EXPECT_EQ(lstrcmpiA(className, ClassOf(want.kind)), 0) << className;
    EXPECT_EQ(win32::ControlName(GetParent(control)),
              want.parent.empty() ? form.name : want.parent);

    RECT place{};
    GetWindowRect(control, &place);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
    EXPECT_EQ(place.left, want.left);
    EXPECT_EQ(place.top, want.top);
    EXPECT_EQ(place.bottom - place.top, want.height);
    EXPECT_EQ(win32::TextOf(control), want.caption);

    auto* handle = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
    LOGFONTA font{};
    GetObjectA(handle, sizeof font, &font);
    const bool heading = want.font == forms::Font::Heading;
    // A panel and a picture show no text of their own.
    if (want.kind != forms::Kind::Panel && want.kind != forms::Kind::Picture) {
        EXPECT_STREQ(font.lfFaceName, heading ? "Arial" : "MS Sans Serif");
        EXPECT_EQ(font.lfHeight, heading ? -16 : -11);
        EXPECT_EQ(font.lfWeight, heading ? FW_BOLD : FW_NORMAL);
        EXPECT_EQ(font.lfUnderline != 0, want.font == forms::Font::Underlined);
    }
    if (want.kind == forms::Kind::Label) {
        // Sized to its text in its font, with the few pixels Wine's
        // smoothed text may run past its measured extent.
        HDC dc = GetDC(control);
        HGDIOBJ old = SelectObject(dc, handle);
        SIZE text{};
        GetTextExtentPoint32A(dc, want.caption.c_str(), static_cast<int>(want.caption.size()),
                              &text);
        SelectObject(dc, old);
        ReleaseDC(control, dc);
        EXPECT_GE(place.right - place.left, text.cx) << "the label fits its text";
        EXPECT_LE(place.right - place.left, text.cx + 4);
    } else {
        EXPECT_EQ(place.right - place.left, want.width);
    }
    const auto style = static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE));
    EXPECT_EQ((style & WS_TABSTOP) != 0, TakesFocus(want.kind));
}

INSTANTIATE_TEST_SUITE_P(Forms, WindowMatchesDescription, ::testing::ValuesIn(AllFormRows()),
                         FormRowName);

} // namespace
