#include "win32/controls.h"

#include <set>
#include <vector>

namespace win32 {
namespace {

constexpr const char* kNameProperty = "QuilletName";
constexpr const char* kPrivateProperty = "QuilletPrivate";

HFONT MakeFont(int height, int weight, bool underline, const char* face) {
    return CreateFontA(-height, 0, 0, 0, weight, FALSE, underline ? TRUE : FALSE, FALSE,
                       ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, face);
}

HINSTANCE Instance() {
    return GetModuleHandleA(nullptr);
}

HWND AddChild(HWND parent, const char* className, const char* name, const char* text, DWORD style,
              DWORD exStyle, int id, RECT place, HFONT font) {
    HWND control =
        CreateWindowExA(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, place.left,
                        place.top, place.right - place.left, place.bottom - place.top, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Instance(), nullptr);
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SetControlName(control, name);
    return control;
}

int TextWidth(const char* text, HFONT font) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    // As the label draws it: one line, "&" an ordinary character. A few pixels
    // more, since Wine's smoothed text can run past its measured
    // extent and the label would clip it; on Windows the margin is blank.
    RECT extent{0, 0, 0, 0};
    DrawTextA(dc, text, -1, &extent, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_LEFT);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return extent.right + 4;
}

struct Search {
    const std::string* name;
    HWND found;
};

BOOL CALLBACK MatchName(HWND control, LPARAM context) {
    auto* search = reinterpret_cast<Search*>(context);
    if (ControlName(control) == *search->name) {
        search->found = control;
        return FALSE;
    }
    return TRUE;
}

} // namespace

HFONT DesignFont() {
    static HFONT font = MakeFont(11, FW_NORMAL, false, "MS Sans Serif");
    return font;
}

HFONT UnderlinedFont() {
    static HFONT font = MakeFont(11, FW_NORMAL, true, "MS Sans Serif");
    return font;
}

HFONT HeadingFont() {
    static HFONT font = MakeFont(16, FW_BOLD, false, "Arial");
    return font;
}

HICON MainIcon() {
    static HICON icon =
        static_cast<HICON>(LoadImageA(Instance(), "MAINICON", IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR));
    return icon;
}

void SetControlName(HWND control, const std::string& name) {
    // The names live as long as the program; the set keeps one copy each.
    static std::set<std::string> names;
    const std::string& kept = *names.insert(name).first;
    SetPropA(control, kNameProperty, const_cast<char*>(kept.c_str()));
}

std::string ControlName(HWND control) {
    const auto* name = static_cast<const char*>(GetPropA(control, kNameProperty));
    return name != nullptr ? name : "";
}

HWND FindControl(HWND window, const std::string& name) {
    Search search{&name, nullptr};
    EnumChildWindows(window, MatchName, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND AddLabel(HWND parent, const char* name, const char* text, int id, int left, int top,
              int height, HFONT font) {
    // SS_NOTIFY makes the label answer the hit test itself instead of
    // passing the pointer through to the window behind it.
    const int width = TextWidth(text, font);
    return AddChild(parent, "STATIC", name, text, SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_NOTIFY, 0,
                    id, RECT{left, top, left + width, top + height}, font);
}

HWND AddPicture(HWND parent, const char* name, int id, int left, int top) {
    HWND picture = AddChild(parent, "STATIC", name, "", SS_ICON | SS_NOTIFY, 0, id,
                            RECT{left, top, left + 33, top + 33}, DesignFont());
    SendMessageA(picture, STM_SETICON, reinterpret_cast<WPARAM>(MainIcon()), 0);
    // Setting the icon shrinks the control to the icon; the design has 33 x 33.
    SetWindowPos(picture, nullptr, left, top, 33, 33, SWP_NOZORDER | SWP_NOACTIVATE);
    return picture;
}

HWND AddEdit(HWND parent, const char* name, int id, int left, int top, int width, int height) {
    HWND edit = AddChild(parent, "EDIT", name, "", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE,
                         id, RECT{left, top, left + width, top + height}, DesignFont());
    // 0 lifts the default limit of 32767 characters.
    SendMessageA(edit, EM_LIMITTEXT, 0, 0);
    return edit;
}

HWND AddCheckBox(HWND parent, const char* name, const char* caption, int id, int left, int top,
                 int width, int height) {
    return AddChild(parent, "BUTTON", name, caption, WS_TABSTOP | BS_AUTOCHECKBOX, 0, id,
                    RECT{left, top, left + width, top + height}, DesignFont());
}

HWND AddButton(HWND parent, const char* name, const char* caption, int id, int left, int top,
               int width, int height) {
    return AddChild(parent, "BUTTON", name, caption, WS_TABSTOP | BS_PUSHBUTTON, 0, id,
                    RECT{left, top, left + width, top + height}, DesignFont());
}

void MarkClipboardPrivate(HWND owner) {
    if (!OpenClipboard(owner)) {
        return;
    }
    // Added beside the copied text, so no EmptyClipboard: the copy stays.
    for (const char* format : {"ExcludeClipboardContentFromMonitorProcessing",
                               "CanIncludeInClipboardHistory", "CanUploadToCloudClipboard"}) {
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof(DWORD));
        if (memory == nullptr) {
            continue;
        }
        *static_cast<DWORD*>(GlobalLock(memory)) = 0;
        GlobalUnlock(memory);
        if (SetClipboardData(RegisterClipboardFormatA(format), memory) == nullptr) {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
}

void KeepCopiesPrivate(HWND field) {
    SetPropA(field, kPrivateProperty, reinterpret_cast<HANDLE>(1));
}

bool KeepsCopiesPrivate(HWND field) {
    return GetPropA(field, kPrivateProperty) != nullptr;
}

std::string TextOf(HWND control) {
    const int length = GetWindowTextLengthA(control);
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    const int copied = GetWindowTextA(control, buffer.data(), length + 1);
    return std::string(buffer.data(), static_cast<size_t>(copied > 0 ? copied : 0));
}

void SetText(HWND control, const std::string& text) {
    if (TextOf(control) != text) {
        SetWindowTextA(control, text.c_str());
    }
}

bool IsTicked(HWND box) {
    return SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void SetTicked(HWND box, bool ticked) {
    SendMessageA(box, BM_SETCHECK, ticked ? BST_CHECKED : BST_UNCHECKED, 0);
}

} // namespace win32
