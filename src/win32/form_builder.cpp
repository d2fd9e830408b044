#include "win32/form_builder.h"

#include "win32/controls.h"

namespace win32 {
namespace {

constexpr const char* kPanelClass = "TPanel";

// A white panel: its labels are drawn on white.
LRESULT CALLBACK PanelProcedure(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CTLCOLORSTATIC) {
        auto* dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, RGB(255, 255, 255));
        return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    }
    return DefWindowProcA(panel, message, wParam, lParam);
}

HWND AddPanel(HWND parent, const forms::Control& c, int id) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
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
    HWND panel =
        CreateWindowExA(WS_EX_CLIENTEDGE | WS_EX_CONTROLPARENT, kPanelClass, "",
                        WS_CHILD | WS_VISIBLE, c.left, c.top, c.width, c.height, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    SetControlName(panel, c.name);
    return panel;
}

HFONT FontOf(forms::Font font) {
    switch (font) {
    case forms::Font::Underlined:
        return UnderlinedFont();
    case forms::Font::Heading:
        return HeadingFont();
    case forms::Font::Design:
        break;
    }
    return DesignFont();
}

HWND AddControl(HWND parent, const forms::Control& c, int id) {
    const char* name = c.name.c_str();
    const char* caption = c.caption.c_str();
    switch (c.kind) {
    case forms::Kind::Label:
        return AddLabel(parent, name, caption, id, c.left, c.top, c.height, FontOf(c.font));
    case forms::Kind::Picture:
        return AddPicture(parent, name, id, c.left, c.top);
    case forms::Kind::Panel:
        return AddPanel(parent, c, id);
    case forms::Kind::Edit:
        return AddEdit(parent, name, id, c.left, c.top, c.width, c.height);
    case forms::Kind::CheckBox:
        return AddCheckBox(parent, name, caption, id, c.left, c.top, c.width, c.height);
    case forms::Kind::Button:
        break;
    }
    return AddButton(parent, name, caption, id, c.left, c.top, c.width, c.height);
}

} // namespace

std::vector<HWND> BuildControls(HWND window, const forms::Form& form) {
    std::vector<HWND> built;
    built.reserve(form.controls.size());
    for (const forms::Control& c : form.controls) {
        HWND parent = c.parent.empty()
                          ? window
                          : built[static_cast<size_t>(forms::ControlIndex(form, c.parent))];
        const int id = kFirstControlId + static_cast<int>(built.size());
        built.push_back(AddControl(parent, c, id));
    }
    return built;
}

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
            ++id;
        }
        AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), m.caption.c_str());
    }
    return bar;
}

int ItemId(const forms::Form& form, const std::string& name) {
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
