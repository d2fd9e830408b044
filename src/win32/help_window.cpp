#include "win32/help_window.h"

#include "platform/guard.h"
#include "win32/controls.h"

namespace win32 {

THelp* Help = nullptr;

namespace {

constexpr int kClientWidth = 481;
constexpr int kClientHeight = 248;
constexpr int kButton1Id = 100;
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

HWND AddPanel(HWND parent, const char* name, int left, int top, int width, int height) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSEXA existing{};
    existing.cbSize = sizeof existing;
    if (!GetClassInfoExA(instance, kPanelClass, &existing)) {
        WNDCLASSEXA panelClass{};
        panelClass.cbSize = sizeof panelClass;
        panelClass.lpfnWndProc = PanelProcedure;
        panelClass.hInstance = instance;
        panelClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
        panelClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        panelClass.lpszClassName = kPanelClass;
        RegisterClassExA(&panelClass);
    }
    // The panel takes no focus; it holds labels only.
    HWND panel = CreateWindowExA(WS_EX_CLIENTEDGE | WS_EX_CONTROLPARENT, kPanelClass, "",
                                 WS_CHILD | WS_VISIBLE, left, top, width, height, parent, nullptr,
                                 instance, nullptr);
    SetControlName(panel, name);
    return panel;
}

} // namespace

THelp::THelp() {
    Help = this;
    Create("THelp", "Help",
           WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, WS_EX_TOPMOST,
           kClientWidth, kClientHeight, nullptr, nullptr);
    BuildLayout();
}

THelp::~THelp() {
    if (Help == this) {
        Help = nullptr;
    }
}

void THelp::BuildLayout() {
    HWND form = Handle();
    SetControlName(form, "Help");
    // Created in tab order: OK first, then the panel, which takes no focus.
    button1_ = AddButton(form, "Button1", "OK", kButton1Id, 144, 216, 75, 25);
    AddPicture(form, "Image1", 8, 8);
    AddLabel(form, "Label20", "Quillet v. 1.0", 80, 8, 13, DesignFont());

    HWND panel = AddPanel(form, "Panel1", 8, 48, 465, 49);
    AddLabel(panel, "Label10", "Store: BBS, Online Service, and WWW passwords in your Quillet!", 0,
             0, 13, DesignFont());
    AddLabel(panel, "Label8",
             "Quillet is a place to store all of your Internet passwords so that you don't "
             "need to ",
             0, 16, 13, DesignFont());
    AddLabel(panel, "Label19", "remember them.  Just look them up!", 0, 32, 13, DesignFont());

    heading_ =
        AddLabel(form, "Label21", "Field Descriptions for Quillet", 8, 104, 19, HeadingFont());
    AddLabel(form, "Label23", ":", 310, 108, 13, DesignFont());

    const struct {
        const char* nameName;
        const char* name;
        const char* descriptionName;
        const char* description;
        int top;
    } fields[] = {
        {"Label9", "SERVICE:", "Label1",
         "What online service, or networks that you have accounts with.", 128},
        {"Label11", "LOGIN NAME:", "Label3",
         "Your login name/user name describing who you are to that service.", 144},
        {"Label12", "PASSWORD:", "Label4", "Your password for that service.", 160},
        {"Label13", "WORK, HOME, SCHOOL: ", "Label5",
         "Whether you primarily use the service at work, home or school.", 176},
        {"Label14", "MASK PASSWORDS:", "Label6",
         "Protects password fields from on-lookers by using an asterisk mask.", 192},
    };
    for (const auto& field : fields) {
        AddLabel(form, field.nameName, field.name, 8, field.top, 13, UnderlinedFont());
        AddLabel(form, field.descriptionName, field.description, 144, field.top, 13, DesignFont());
    }
}

void THelp::Button1Click() {
    Hide();
}

LRESULT THelp::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            // Enter: OK is the only control that takes the focus.
            if (GetFocus() == button1_) {
                SendMessageA(button1_, BM_CLICK, 0, 0);
            }
        } else if (reinterpret_cast<HWND>(lParam) == button1_) {
            platform::RunGuarded([this] { Button1Click(); });
        }
        return 0;
    case WM_CTLCOLORSTATIC: {
        const LRESULT brush = DefWindowProcA(Handle(), message, wParam, lParam);
        if (reinterpret_cast<HWND>(lParam) == heading_) {
            SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 0));
        }
        return brush;
    }
    case WM_CLOSE:
        // Closing a window other than the main window hides it.
        Hide();
        return 0;
    default:
        return Form::HandleMessage(message, wParam, lParam);
    }
}

} // namespace win32
