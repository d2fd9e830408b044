// The fair floor for quillet.exe's start-up: beside the bare window's frame,
// the main window's stock child windows as the description in src/forms
// gives them (the same classes, styles, captions, places and fonts, in the
// same order), and nothing else: no names, no handlers, no record file, no
// second window. What quillet.exe takes beyond this is its own.
#include "forms/form.h"

#include <windows.h>

namespace {

constexpr int kFirstControlId = 100;

struct Stock {
    const char* className;
    DWORD style;
    DWORD exStyle;
};

// The Win32 control that stands for each kind, as quillet.exe makes it.
Stock StockOf(forms::Kind kind) {
    switch (kind) {
    case forms::Kind::Label:
        return {"STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_NOTIFY, 0};
    case forms::Kind::Picture:
        return {"STATIC", SS_ICON | SS_NOTIFY, 0};
    case forms::Kind::Panel:
        return {"STATIC", 0, WS_EX_CLIENTEDGE};
    case forms::Kind::Edit:
        return {"EDIT", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case forms::Kind::CheckBox:
        return {"BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX, 0};
    case forms::Kind::Button:
        break;
    }
    return {"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 0};
}

HFONT FontOf(forms::Font font) {
    static HFONT design = CreateFontA(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                      DEFAULT_PITCH | FF_SWISS, "MS Sans Serif");
    static HFONT heading =
        CreateFontA(-16, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
    return font == forms::Font::Heading ? heading : design;
}

// A label stands as wide as its text in its font, and 4 pixels more, as in
// quillet.exe; everything else as designed.
int WidthOf(const forms::Control& c) {
    if (c.kind != forms::Kind::Label) {
        return c.width;
    }
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FontOf(c.font));
    RECT extent{0, 0, 0, 0};
    DrawTextA(dc, c.caption.c_str(), -1, &extent,
              DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_LEFT);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return extent.right + 4;
}

} // namespace

void BuildChildren(HWND window, HICON icon) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    int id = kFirstControlId;
    for (const forms::Control& c : forms::MainForm().controls) {
        const Stock stock = StockOf(c.kind);
        const int width = WidthOf(c);
        HWND child = CreateWindowExA(
            stock.exStyle, stock.className, c.caption.c_str(), WS_CHILD | WS_VISIBLE | stock.style,
            c.left, c.top, width, c.height, window,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)), instance, nullptr);
        SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(c.font)), FALSE);
        if (c.kind == forms::Kind::Picture) {
            // Setting the icon shrinks the control to it; the design has it larger.
            SendMessageA(child, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
            SetWindowPos(child, nullptr, c.left, c.top, width, c.height,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
}
