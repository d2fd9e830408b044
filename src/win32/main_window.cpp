#include "win32/main_window.h"

#include "platform/guard.h"
#include "forms/commands.h"
#include "forms/password_mask.h"
#include "win32/controls.h"
#include "win32/help_window.h"

#include <windowsx.h>

namespace win32 {

TPassword* Password = nullptr;

namespace {

constexpr int kClientWidth = 534;
constexpr int kClientHeight = 279;
constexpr int kRowTops[] = {56, 80, 104, 128, 152, 176};

// Control identifiers start above IDOK and IDCANCEL, which the dialog
// manager sends for Enter and Esc.
constexpr int kFirstControlId = 100;
enum MenuId { kSave1 = 200, kExit1, kAbout1 };

constexpr const char* kFieldWindowProperty = "QuilletForm";

template <typename Row> auto& At(Row& rows, int row) {
    return rows[static_cast<size_t>(row - store::kFirstRow)];
}

std::string RowName(const char* stem, int row) {
    return stem + std::to_string(row);
}

bool IsPushButton(HWND control) {
    char className[16] = {};
    GetClassNameA(control, className, sizeof className);
    if (lstrcmpiA(className, "BUTTON") != 0) {
        return false;
    }
    const auto type = static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE)) & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

} // namespace

TPassword::TPassword() {
    Password = this;
    Create("TPassword", "Quillet", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0,
           kClientWidth, kClientHeight, BuildMenu(), nullptr);
    BuildLayout();
    platform::RunGuarded([this] { forms::FormCreate(*this); });
}

TPassword::~TPassword() {
    if (Password == this) {
        Password = nullptr;
    }
}

int TPassword::MenuItemId(const std::string& name) {
    if (name == "Save1") {
        return kSave1;
    }
    if (name == "Exit1") {
        return kExit1;
    }
    if (name == "About1") {
        return kAbout1;
    }
    return 0;
}

HMENU TPassword::BuildMenu() {
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, kSave1, "&Save");
    AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(file, MF_STRING, kExit1, "&Exit");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    HMENU help = CreatePopupMenu();
    AppendMenuA(help, MF_STRING, kAbout1, "&About");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(help), "&Help");
    return bar;
}

void TPassword::BuildLayout() {
    HWND form = Handle();
    SetControlName(form, "Password");
    heading_ = AddLabel(form, "Label1", "Welcome to the Quillet!", 24, 16, 19, HeadingFont());
    AddLabel(form, "Label4", "Service:", 24, 40, 13, DesignFont());
    AddLabel(form, "Label2", "Login Name:", 152, 40, 13, DesignFont());
    AddLabel(form, "Label3", "Password:", 280, 40, 13, DesignFont());
    AddLabel(form, "Label5", "Work", 408, 40, 13, DesignFont());
    AddLabel(form, "Label6", "Home", 448, 40, 13, DesignFont());
    AddLabel(form, "Label7", "School", 488, 40, 13, DesignFont());
    AddPicture(form, "Image1", 336, 0);

    // Created in tab order: the grid row by row, then the commands.
    int id = kFirstControlId;
    for (int row = store::kFirstRow; row <= store::kLastRow; ++row) {
        const int top = kRowTops[row - 1];
        At(services_, row) = AddEdit(form, RowName("Service", row).c_str(), id++, 24, top, 121, 21);
        At(names_, row) = AddEdit(form, RowName("Name", row).c_str(), id++, 152, top, 121, 21);
        HWND password = AddEdit(form, RowName("Password", row).c_str(), id++, 280, top, 121, 21);
        SetPropA(password, kFieldWindowProperty, this);
        editProcedure_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
            password, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PasswordFieldProcedure)));
        At(passwords_, row) = password;
        const std::string work = RowName("Workbox", row);
        const std::string home = RowName("Homebox", row);
        // Row 1's School box is named with a capital B; its caption is not.
        const std::string schoolCaption = RowName("Schoolbox", row);
        const std::string school = row == 1 ? "SchoolBox1" : schoolCaption;
        At(workBoxes_, row) = AddCheckBox(form, work.c_str(), work.c_str(), id++, 416, top, 17, 17);
        At(homeBoxes_, row) = AddCheckBox(form, home.c_str(), home.c_str(), id++, 456, top, 17, 17);
        At(schoolBoxes_, row) =
            AddCheckBox(form, school.c_str(), schoolCaption.c_str(), id++, 496, top, 17, 17);
    }
    encrypt_ = AddCheckBox(form, "Encrypt", "&Mask Passwords", id++, 152, 208, 113, 17);
    saveAndExit_ = AddButton(form, "SaveandExit", "Save and Exit", id++, 104, 240, 75, 25);
    quitButton_ = AddButton(form, "QuitButton", "Cancel", id++, 184, 240, 75, 25);
    helpButton_ = AddButton(form, "HelpButton", "Help", id++, 264, 240, 75, 25);
    clearAllFields_ =
        AddButton(form, "ClearAllFieldsButton", "&Clear All Fields", id++, 416, 208, 89, 25);
}

LRESULT CALLBACK TPassword::PasswordFieldProcedure(HWND field, UINT message, WPARAM wParam,
                                                   LPARAM lParam) {
    auto* window = static_cast<TPassword*>(GetPropA(field, kFieldWindowProperty));
    if (message == WM_MOUSEMOVE && window != nullptr) {
        for (int row = store::kFirstRow; row <= store::kLastRow; ++row) {
            if (At(window->passwords_, row) == field) {
                platform::RunGuarded([window, row] { forms::PasswordMouseMove(*window, row); });
            }
        }
    }
    WNDPROC next = window != nullptr ? window->editProcedure_ : DefWindowProcA;
    const LRESULT result = CallWindowProcA(next, field, message, wParam, lParam);
    // Ctrl+C and Ctrl+X arrive here as WM_COPY and WM_CUT too.
    if (message == WM_COPY || message == WM_CUT) {
        MarkClipboardPrivate(field);
    }
    return result;
}

LRESULT TPassword::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_MOUSEMOVE:
        // Only where no control covers the client area: every control,
        // labels and picture included, takes the moves over it itself.
        platform::RunGuarded([this] { forms::FormMouseMove(*this); });
        return 0;
    case WM_LBUTTONDOWN:
        // A press on the background keeps the moves here until release.
        SetCapture(Handle());
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == Handle()) {
            ReleaseCapture();
        }
        return 0;
    case WM_CTLCOLORSTATIC:
        return ControlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_CLOSE:
        // The main window is not hidden: closing it ends the message loop,
        // which ends the program. Nothing is saved and nothing is asked.
        CloseForm();
        return 0;
    case WM_ENDSESSION:
        if (wParam != FALSE) {
            platform::RunGuarded([] { platform::EndProcess(); });
        }
        return 0;
    default:
        return Form::HandleMessage(message, wParam, lParam);
    }
}

LRESULT TPassword::ControlColour(HDC dc, HWND control) {
    const LRESULT brush = DefWindowProcA(Handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                         reinterpret_cast<LPARAM>(control));
    if (control == heading_) {
        SetTextColor(dc, RGB(0, 0, 0));
    }
    return brush;
}

void TPassword::OnCommand(int id, HWND control) {
    if (id == IDOK) {
        // Enter clicks the button that has the focus, as the space bar
        // does; no button is the window's default, and elsewhere Enter
        // runs nothing.
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(Handle(), focus) && IsPushButton(focus)) {
            SendMessageA(focus, BM_CLICK, 0, 0);
        }
        return;
    }
    if (control == nullptr) {
        switch (id) {
        case kSave1:
            platform::RunGuarded([this] { forms::Save1Click(*this); });
            break;
        case kExit1:
            platform::RunGuarded([this] { forms::QuitButtonClick(*this); });
            break;
        case kAbout1:
            platform::RunGuarded([this] { forms::About1Click(*this); });
            break;
        default:
            break;
        }
        return;
    }
    if (control == encrypt_) {
        platform::RunGuarded([this] { forms::EncryptClick(*this); });
    } else if (control == saveAndExit_) {
        platform::RunGuarded([this] { forms::SaveandExitClick(*this, *this); });
    } else if (control == quitButton_) {
        platform::RunGuarded([this] { forms::QuitButtonClick(*this); });
    } else if (control == helpButton_) {
        platform::RunGuarded([this] { forms::HelpButtonClick(*this); });
    } else if (control == clearAllFields_) {
        platform::RunGuarded([this] { forms::ClearAllFieldsButtonClick(*this); });
    }
}

// --- cells ---------------------------------------------------------------

std::string TPassword::Service(int row) const {
    return TextOf(At(services_, row));
}
void TPassword::SetService(int row, std::string text) {
    SetText(At(services_, row), text);
}
std::string TPassword::LoginName(int row) const {
    return TextOf(At(names_, row));
}
void TPassword::SetLoginName(int row, std::string text) {
    SetText(At(names_, row), text);
}
std::string TPassword::PasswordText(int row) const {
    return TextOf(At(passwords_, row));
}
void TPassword::SetPasswordText(int row, std::string text) {
    SetText(At(passwords_, row), text);
}

HWND TPassword::LocationBox(int row, store::Location location) const {
    switch (location) {
    case store::Location::Work:
        return At(workBoxes_, row);
    case store::Location::Home:
        return At(homeBoxes_, row);
    case store::Location::School:
        return At(schoolBoxes_, row);
    }
    return nullptr;
}

bool TPassword::LocationFlag(int row, store::Location location) const {
    return IsTicked(LocationBox(row, location));
}

void TPassword::SetLocationFlag(int row, store::Location location, bool ticked) {
    SetTicked(LocationBox(row, location), ticked);
}

bool TPassword::MaskFlag() const {
    return IsTicked(encrypt_);
}

void TPassword::SetMaskFlag(bool ticked) {
    // BM_SETCHECK sends no click: a change of state from code runs the
    // click handler here, nested, as the user's click does.
    if (ticked == MaskFlag()) {
        return;
    }
    SetTicked(encrypt_, ticked);
    forms::EncryptClick(*this);
}

// --- the windows -----------------------------------------------------------

void TPassword::HideForm() {
    Hide();
}

void TPassword::ShowForm() {
    ShowAndActivate();
}

void TPassword::CloseForm() {
    PostQuitMessage(0);
}

void TPassword::ShowHelpForm() {
    if (Help != nullptr) {
        Help->ShowAndActivate();
    }
}

} // namespace win32
