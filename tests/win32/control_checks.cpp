#include "control_checks.h"

#include "form_rows.h"
#include "win32/controls.h"
#include "win32/dpi.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// Check boxes and push buttons share the system's "Button" class, so this check cannot tell one
// from the other.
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

// Where a control of the description stands at `dpi`.
RECT DesignedPlace(const forms::Control& c, int dpi) {
    const int left = ScaledLength(c.left, dpi);
    const int top = ScaledLength(c.top, dpi);
    return RECT{left, top, left + ScaledLength(c.width, dpi), top + ScaledLength(c.height, dpi)};
}

// A label that fits its text may run up to the next control on its line.
int RoomToTheRight(HWND control, const forms::Form& form, const forms::Control& label, int dpi) {
    RECT parent{};
    GetClientRect(GetParent(control), &parent);
    const RECT own = DesignedPlace(label, dpi);
    int right = parent.right;
    for (const forms::Control& other : form.controls) {
        const RECT place = DesignedPlace(other, dpi);
        if (&other != &label && other.parent == label.parent && place.left > own.left &&
            place.top < own.bottom && place.bottom > own.top) {
            right = std::min(right, static_cast<int>(place.left));
        }
    }
    return right - own.left;
}

} // namespace

std::string ShownText(const forms::Control& control) {
    if (control.kind == forms::Kind::Label) {
        return control.caption;
    }
    std::string shown;
    for (size_t i = 0; i < control.caption.size(); ++i) {
        if (control.caption[i] == '&' && i + 1 < control.caption.size()) {
            ++i;
        }
        shown += control.caption[i];
    }
    return shown;
}

int CaptionRoom(HWND control, const forms::Form& form, const forms::Control& want, int dpi) {
    RECT client{};
    GetClientRect(control, &client);
    switch (want.kind) {
    case forms::Kind::Label:
        return want.width == forms::kFitsText ? RoomToTheRight(control, form, want, dpi)
                                              : ScaledLength(want.width, dpi);
    case forms::Kind::Button:
        // A two-pixel edge each side, and a pixel of air (Windows' themed
        // buttons keep three in all).
        return client.right - 2 * ScaledLength(3, dpi);
    case forms::Kind::CheckBox: {
        // The mark, the gap after it that both systems leave, and a pixel.
        const int mark = std::max(win32::SystemMetric(SM_CXMENUCHECK, dpi), ScaledLength(13, dpi));
        return client.right - mark - ScaledLength(5, dpi);
    }
    case forms::Kind::Picture:
    case forms::Kind::Panel:
    case forms::Kind::Edit:
        break;
    }
    return 0;
}

// Adding half the divisor rounds to nearest: 11 at 120 DPI is 1368 / 96, so 14. This holds for
// lengths of zero or more; font heights get their minus sign afterwards.
int ScaledLength(int designed, int dpi) {
    // Rounded to the nearest pixel, as MulDiv rounds.
    return (designed * dpi + 48) / 96;
}

int ScreenDpiOfThisRun() {
    char value[16] = {};
    // Zero means unset or empty, and the run counts as 96 DPI.
    if (GetEnvironmentVariableA("QUILLET_TEST_DPI", value, sizeof value) == 0) {
        return 96;
    }
    return std::atoi(value);
}

void ExpectAsDesigned(HWND window, const forms::Form& form, const forms::Control& want, int dpi) {
    SCOPED_TRACE(form.className + "." + want.name + " at " + std::to_string(dpi) + " DPI");
    HWND control = win32::FindControl(window, want.name);
    ASSERT_NE(control, nullptr) << "no control named " << want.name;
    char className[32] = {};
    GetClassNameA(control, className, sizeof className);
    EXPECT_EQ(lstrcmpiA(className, ClassOf(want.kind)), 0) << className;
    EXPECT_EQ(win32::ControlName(GetParent(control)),
              want.parent.empty() ? form.name : want.parent);

    RECT place{};
    GetWindowRect(control, &place);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
    EXPECT_EQ(place.left, ScaledLength(want.left, dpi));
    EXPECT_EQ(place.top, ScaledLength(want.top, dpi));
    EXPECT_EQ(place.bottom - place.top, ScaledLength(want.height, dpi));
    EXPECT_EQ(win32::TextOf(control), want.caption);

    auto* handle = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
    LOGFONTA font{};
    GetObjectA(handle, sizeof font, &font);
    const bool heading = want.font == forms::Font::Heading;
    // A panel and a picture show no text of their own.
    if (want.kind != forms::Kind::Panel && want.kind != forms::Kind::Picture) {
        // The design's face is chosen by its widths on this system
        // (CaptionFits checks them); the heading is Arial.
        if (heading) {
            EXPECT_STREQ(font.lfFaceName, "Arial");
        } else {
            EXPECT_STRNE(font.lfFaceName, "");
        }
        EXPECT_EQ(font.lfHeight, -ScaledLength(heading ? 16 : 11, dpi));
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
        EXPECT_LE(place.right - place.left, text.cx + ScaledLength(4, dpi));
    } else {
        EXPECT_EQ(place.right - place.left, ScaledLength(want.width, dpi));
    }
    const auto style = static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE));
    EXPECT_EQ((style & WS_TABSTOP) != 0, TakesFocus(want.kind));
}
