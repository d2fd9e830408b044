#include "win32/form.h"

#include "forms/guard.h"
#include "win32/accessibility.h"
#include "win32/controls.h"
#include "win32/dpi.h"
#include "win32/form_builder.h"

#include <algorithm>
#include <cassert>

namespace win32 {
namespace {

std::vector<Form*>& Forms() {
    static std::vector<Form*> forms;
    return forms;
}

bool RegisterFormClass(const char* className, WNDPROC procedure) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hIcon = MainIcon();
    windowClass.hIconSm = MainIcon();
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = className;
    // A second window of the class (a test's) finds it registered.
    return RegisterClassExA(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// The top left corner of a window of `frame`'s size centred on the screen.
// "At least the work area's corner" keeps the title bar on the screen, clear
// of a task bar along the top, when the window is larger than the screen.
POINT Centred(SIZE frame) {
    RECT work{0, 0, 0, 0};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    return POINT{std::max(static_cast<int>(work.left),
                          (GetSystemMetrics(SM_CXSCREEN) - static_cast<int>(frame.cx)) / 2),
                 std::max(static_cast<int>(work.top),
                          (GetSystemMetrics(SM_CYSCREEN) - static_cast<int>(frame.cy)) / 2)};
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

// A single fixed border with a caption, the system menu and a close box.
DWORD FrameStyle(const forms::Frame& frame) {
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    style |= frame.minimiseBox ? WS_MINIMIZEBOX : 0;
    style |= frame.maximiseBox ? WS_MAXIMIZEBOX : 0;
    return style;
}

// A window owned by another gets no task-bar entry unless it asks for one.
DWORD FrameExStyle(const forms::Frame& frame) {
    DWORD exStyle = WS_EX_CONTROLPARENT;
    exStyle |= frame.staysOnTop ? WS_EX_TOPMOST : 0;
    exStyle |= frame.taskBarEntry ? WS_EX_APPWINDOW : 0;
    return exStyle;
}

} // namespace

Form::~Form() {
    auto& forms = Forms();
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    if (hwnd_ != nullptr) {
        SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
        for (HWND control : controls_) {
            ForgetControl(control);
        }
        ForgetControl(hwnd_);
    }
}

bool Form::Create(const forms::Form& form, HWND owner) {
    if (!RegisterFormClass(form.className.c_str(), &Form::Procedure)) {
        return false;
    }
    form_ = &form;
    HMENU menu = BuildMenus(form);
    const DWORD style = FrameStyle(form.frame);
    const DWORD exStyle = FrameExStyle(form.frame);
    dpi_ = DpiOf(nullptr);
    SIZE frame = FrameSize(Scaled(form.clientWidth, dpi_), Scaled(form.clientHeight, dpi_), style,
                           menu != nullptr, exStyle, dpi_);
    // The window procedure binds `this` to the window at WM_NCCREATE. Made
    // where it first shows, centred on the screen, so that the first
    // showing need not move it (under Wine a move is a round trip to the
    // wineserver and to the X server).
    const POINT centred = Centred(frame);
    CreateWindowExA(exStyle, form.className.c_str(), form.caption.c_str(), style, centred.x,
                    centred.y, frame.cx, frame.cy, owner, menu, GetModuleHandleA(nullptr), this);
    if (hwnd_ == nullptr) {
        if (menu != nullptr) {
            DestroyMenu(menu);
        }
        return false;
    }
    // Per monitor, the screen the window came up on may have a DPI other
    // than the system's.
    if (const int own = DpiOf(hwnd_); own != dpi_) {
        dpi_ = own;
        frame = FrameSize(Scaled(form.clientWidth, dpi_), Scaled(form.clientHeight, dpi_), style,
                          menu != nullptr, exStyle, dpi_);
        const POINT recentred = Centred(frame);
        SetWindowPos(hwnd_, nullptr, recentred.x, recentred.y, frame.cx, frame.cy,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SetControlName(hwnd_, form.name);
    controls_ = BuildControls(hwnd_, form, dpi_);
    Forms().push_back(this);
    return true;
}

LRESULT CALLBACK Form::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Form* form = nullptr;
    if (message == WM_NCCREATE) {
        form = static_cast<Form*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
        form->hwnd_ = hwnd;
    } else {
        form = reinterpret_cast<Form*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    }
    if (form == nullptr) {
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    return form->HandleMessage(message, wParam, lParam);
}

void Form::PointerMovedOver(HWND control) {
    HWND parent = GetParent(control);
    for (Form* form : Forms()) {
        if (form->hwnd_ == parent) {
            form->Fire(GetDlgCtrlID(control), forms::Event::PointerMove);
            return;
        }
    }
}

int Form::ControlId(const std::string& name) const {
    return ItemId(*form_, name);
}

void Form::BindEvent(const std::string& target, forms::Event event, std::function<void()> handler) {
    const int id = target == form_->name ? 0 : ControlId(target);
    assert(id != 0 || target == form_->name);
    if (event == forms::Event::Create) {
        forms::RunGuarded(handler);
        return;
    }
    handlers_.emplace(std::pair{id, event}, std::move(handler));
}

void Form::Fire(int id, forms::Event event) {
    const auto [first, last] = handlers_.equal_range(std::pair{id, event});
    for (auto bound = first; bound != last; ++bound) {
        forms::RunGuarded(bound->second);
    }
}

LRESULT Form::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            ClickFocusedButton();
        } else {
            Fire(LOWORD(wParam), forms::Event::Click);
        }
        return 0;
    case WM_MOUSEMOVE:
        // Only where no control covers the client area: every control,
        // labels and picture included, takes the moves over it itself.
        Fire(0, forms::Event::PointerMove);
        return 0;
    case WM_CTLCOLORSTATIC: {
        const LRESULT brush = DefWindowProcA(hwnd_, message, wParam, lParam);
        const int index = GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) - kFirstControlId;
        if (index >= 0 && index < static_cast<int>(form_->controls.size()) &&
            form_->controls[static_cast<size_t>(index)].font == forms::Font::Heading) {
            SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 0));
        }
        return brush;
    }
    case kDpiChangedMessage: {
        // Moved to a screen of another DPI: the system suggests the window's
        // new rectangle, and the controls follow the description at it.
        dpi_ = LOWORD(wParam);
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        PlaceControls(controls_, *form_, dpi_);
        return 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus != nullptr && IsChild(hwnd_, focus)) {
                lastFocus_ = focus;
            }
        } else if (HIWORD(wParam) == 0) {
            RestoreFocus();
        }
        return 0;
    case WM_SETFOCUS:
        RestoreFocus();
        return 0;
    case WM_GETOBJECT: {
        LRESULT answer = 0;
        if (AnswerReaderForWindow(hwnd_, wParam, lParam, &answer)) {
            return answer;
        }
        return DefWindowProcA(hwnd_, message, wParam, lParam);
    }
    default:
        return DefWindowProcA(hwnd_, message, wParam, lParam);
    }
}

void Form::ClickFocusedButton() {
    // Enter clicks the button that has the focus, as the space bar does; no
    // button is a window's default, and elsewhere Enter runs nothing.
    HWND focus = GetFocus();
    if (focus != nullptr && IsChild(hwnd_, focus) && IsPushButton(focus)) {
        SendMessageA(focus, BM_CLICK, 0, 0);
    }
}

void Form::RestoreFocus() {
    const bool first = lastFocus_ == nullptr || !IsWindow(lastFocus_);
    if (first || !IsWindowEnabled(lastFocus_)) {
        lastFocus_ = FirstTabStop();
    }
    if (lastFocus_ == nullptr) {
        return;
    }
    SetFocus(lastFocus_);
    // An edit field that the focus enters selects its text, as Tab does
    // through the dialog manager; coming back to the window leaves the
    // selection as it was.
    if (first && (SendMessageA(lastFocus_, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0) {
        SendMessageA(lastFocus_, EM_SETSEL, 0, -1);
    }
}

// What GetNextDlgTabItem(hwnd_, nullptr, FALSE) finds: the controls were
// made in their tab order, and each keeps its own style in the process,
// where under Wine the dialog manager walks the window tree through the
// wineserver.
HWND Form::FirstTabStop() const {
    for (HWND control : controls_) {
        const auto style = static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE));
        if ((style & (WS_TABSTOP | WS_VISIBLE | WS_DISABLED)) == (WS_TABSTOP | WS_VISIBLE)) {
            return control;
        }
    }
    return nullptr;
}

bool Form::IsShown() const {
    return IsWindowVisible(hwnd_) != FALSE;
}

void Form::ShowAndActivate() {
    // The first showing needs no move: the window was made centred, each a
    // round trip to the wineserver under Wine (and showing a hidden window
    // brings it to the front and activates it).
    if (!IsShown()) {
        ShowWindow(hwnd_, IsIconic(hwnd_) ? SW_RESTORE : SW_SHOW);
        SetForegroundWindow(hwnd_);
        return;
    }
    if (IsIconic(hwnd_)) {
        ShowWindow(hwnd_, SW_RESTORE);
    }
    BringWindowToTop(hwnd_);
    SetForegroundWindow(hwnd_);
    SetActiveWindow(hwnd_);
}

void Form::Hide() {
    ShowWindow(hwnd_, SW_HIDE);
}

void DispatchLoopMessage(MSG& message) {
    for (Form* form : Forms()) {
        if (IsDialogMessageW(form->Handle(), &message)) {
            return;
        }
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

} // namespace win32
