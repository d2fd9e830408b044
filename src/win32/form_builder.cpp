#include "win32/form_builder.h"

#include "win32/accessibility.h"
#include "win32/controls.h"
#include "win32/dpi.h"

namespace win32 {
namespace {

constexpr const char* kPanelClass = "TPanel";

// A white panel: its labels are drawn on white.
LRESULT CALLBACK PanelProcedure(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETOBJECT) {
        LRESULT answer = 0;
        if (AnswerReaderForControl(panel, wParam, lParam, &answer)) {
            return answer;
        }
    } else if (message == WM_NCDESTROY) {
        StopSpeaking(panel);
        ForgetControl(panel);
    } else if (message == WM_CTLCOLORSTATIC) {
        auto* dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, RGB(255, 255, 255));
        return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    }
    return DefWindowProcA(panel, message, wParam, lParam);
}

HWND AddPanel(HWND parent, const forms::Control& c, int id, RECT place) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    // Registered at the first panel and the outcome kept: a second registration of the same class
    // name would fail, and after a failure every later panel is null too.
    static const bool registered = [instance] {
        WNDCLASSEXA panelClass{};
        panelClass.cbSize = sizeof panelClass;
        panelClass.lpfnWndProc = PanelProcedure;
        panelClass.hInstance = instance;
        panelClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        panelClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        panelClass.lpszClassName = kPanelClass;
        return RegisterClassExA(&panelClass) != 0;
    }();
    if (!registered) {
        return nullptr;
    }
    // The panel takes no focus; it holds labels only.
    HWND panel = CreateWindowExA(
        WS_EX_CLIENTEDGE | WS_EX_CONTROLPARENT, kPanelClass, "", WS_CHILD | WS_VISIBLE, place.left,
        place.top, place.right - place.left, place.bottom - place.top, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    SetControlName(panel, c.name);
    return panel;
}

HFONT FontOf(forms::Font font, int dpi) {
    switch (font) {
    case forms::Font::Underlined:
        return UnderlinedFont(dpi);
    case forms::Font::Heading:
        return HeadingFont(dpi);
    case forms::Font::Design:
        break;
    }
    return DesignFont(dpi);
}

// The designed place at `dpi`; a label as wide as its text in its font at
// that DPI, and a few pixels more, since Wine's smoothed text can run past
// its measured extent and the label would clip it (on Windows the margin
// is blank).
RECT PlaceOf(const forms::Control& c, int dpi) {
    const int left = Scaled(c.left, dpi);
    const int top = Scaled(c.top, dpi);
    // A label ignores its designed width: at 96 DPI, one at left 10 whose text measures 50 pixels
    // ends at 10 + 50 + 4 = 64.
    const int width = c.kind == forms::Kind::Label
                          ? TextWidth(c.caption.c_str(), FontOf(c.font, dpi)) + Scaled(4, dpi)
                          : Scaled(c.width, dpi);
    return RECT{left, top, left + width, top + Scaled(c.height, dpi)};
}

HWND AddControl(HWND parent, const forms::Control& c, int id, int dpi) {
    const char* name = c.name.c_str();
    const char* caption = c.caption.c_str();
    const RECT place = PlaceOf(c, dpi);
    HFONT font = FontOf(c.font, dpi);
    switch (c.kind) {
    case forms::Kind::Label:
        return AddLabel(parent, name, caption, id, place, font);
    case forms::Kind::Picture:
        return AddPicture(parent, name, id, place, Scaled(forms::kPictureIconSize, dpi));
    case forms::Kind::Panel:
        return AddPanel(parent, c, id, place);
    case forms::Kind::Edit:
        return AddEdit(parent, name, id, place, font);
    case forms::Kind::CheckBox:
        return AddCheckBox(parent, name, caption, id, place, font);
    case forms::Kind::Button:
        break;
    }
    return AddButton(parent, name, caption, id, place, font);
}

} // namespace

std::vector<HWND> BuildControls(HWND window, const forms::Form& form, int dpi) {
    std::vector<HWND> built;
    built.reserve(form.controls.size());
    for (const forms::Control& c : form.controls) {
        HWND parent = c.parent.empty()
                          ? window
                          : built[static_cast<size_t>(forms::ControlIndex(form, c.parent))];
        const int id = kFirstControlId + static_cast<int>(built.size());
        built.push_back(AddControl(parent, c, id, dpi));
        SpeakAsDescribed(built.back(), c);
        if (c.secrecy.copiesPrivate) {
            KeepCopiesPrivate(built.back());
        }
        if (c.secrecy.tipHidesCharacter) {
            HideCharacterInTips(built.back());
        }
    }
    return built;
}

void PlaceControls(const std::vector<HWND>& controls, const forms::Form& form, int dpi) {
    for (size_t i = 0; i < controls.size(); ++i) {
        const forms::Control& c = form.controls[i];
        const RECT place = PlaceOf(c, dpi);
        // A picture's icon size changes with the DPI as well as its place, and it has no font to
        // set.
        if (c.kind == forms::Kind::Picture) {
            SetPicture(controls[i], place, Scaled(forms::kPictureIconSize, dpi));
            continue;
        }
        SetWindowPos(controls[i], nullptr, place.left, place.top, place.right - place.left,
                     place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
        // A panel was made without a font and shows no text of its own.
        if (c.kind != forms::Kind::Panel) {
            SendMessageA(controls[i], WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(c.font, dpi)),
                         TRUE);
        }
    }
}

// The window that takes the bar destroys it along with its popup menus; until then it belongs to
// the caller.
HMENU BuildMenus(const forms::Form& form) {
    if (form.menus.empty()) {
        return nullptr;
    }
    HMENU bar = CreateMenu();
    int id = kFirstMenuItemId;
    for (const forms::Menu& m : form.menus) {
        HMENU menu = CreatePopupMenu();
        for (const forms::MenuItem& item : m.items) {
            if (item.caption.empty()) {
                AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
            } else {
                AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(id), item.caption.c_str());
            }
            // A separator uses up a number although it is appended with 0, because ItemId counts
            // every item: for an item, a separator and an item, the identifiers are 200 and 202.
            ++id;
        }
        AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), m.caption.c_str());
    }
    return bar;
}

int ItemId(const forms::Form& form, const std::string& name) {
    // Controls are searched first, so a control hides a menu item of the same name. The two ranges
    // stay apart for up to 100 controls, 100 to 199.
    const int index = forms::ControlIndex(form, name);
    if (index >= 0) {
        return kFirstControlId + index;
    }
    int id = kFirstMenuItemId;
    for (const forms::Menu& m : form.menus) {
        for (const forms::MenuItem& item : m.items) {
            if (item.name == name) {
                return id;
            }
            ++id;
        }
    }
    return 0;
}

} // namespace win32
