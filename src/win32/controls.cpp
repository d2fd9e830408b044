#include "win32/controls.h"

#include "win32/control_procedure.h"
#include "win32/design_face.h"
#include "win32/dpi.h"

#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace win32 {
namespace {

// What the program keeps about its own controls stays in the process: a
// window property is a round trip to the wineserver under Wine, for each
// control at every start and for every message a subclassed field gets.
// A few dozen controls: a list is enough, and the smallest code.
struct Kept {
    HWND control = nullptr;
    const std::string* name = nullptr;
    bool keepsCopiesPrivate = false;
    bool hidesCharacterInTips = false;
};

std::vector<Kept>& KeptList() {
    static std::vector<Kept> kept;
    return kept;
}

// The pointer leads into the vector, so it holds only until Keep adds an entry or ForgetControl
// erases one.
const Kept* Find(HWND control) {
    for (const Kept& kept : KeptList()) {
        if (kept.control == control) {
            return &kept;
        }
    }
    return nullptr;
}

// Finds or adds the record, so setters may run in any order and never make a second entry for a
// handle. Use the reference at once: the next new control may move the list.
Kept& Keep(HWND control) {
    if (const Kept* kept = Find(control)) {
        return const_cast<Kept&>(*kept);
    }
    return KeptList().emplace_back(Kept{control});
}

HFONT MakeFont(int height, int width, int weight, bool underline, const char* face) {
    return CreateFontA(-height, width, 0, 0, weight, FALSE, underline ? TRUE : FALSE, FALSE,
                       ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, face);
}

// The design's face as this system has it at `dpi`, chosen once.
const Face& DesignFaceAt(int dpi) {
    static std::map<int, Face> faces;
    auto found = faces.find(dpi);
    if (found == faces.end()) {
        found = faces
                    .emplace(dpi, ChooseFace(CandidateFaces(), Scaled(11, dpi), FW_NORMAL, dpi,
                                             DesignedLabelWidths()))
                    .first;
    }
    return found->second;
}

// One font of each kind for each DPI the windows have met.
HFONT FontAt(int dpi, int height, int weight, bool underline, const Face& face) {
    static std::map<std::tuple<int, int, int, bool>, HFONT> fonts;
    const std::tuple key{dpi, height, weight, underline};
    auto found = fonts.find(key);
    if (found == fonts.end()) {
        found = fonts
                    .emplace(key, MakeFont(Scaled(height, dpi), face.width, weight, underline,
                                           face.name.c_str()))
                    .first;
    }
    return found->second;
}

HINSTANCE Instance() {
    return GetModuleHandleA(nullptr);
}

HWND AddChild(HWND parent, const char* className, const char* name, const char* text, DWORD style,
              DWORD exStyle, int id, RECT place, HFONT font) {
    RegisterControlClasses();
    HWND control =
        CreateWindowExA(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, place.left,
                        place.top, place.right - place.left, place.bottom - place.top, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Instance(), nullptr);
    UseControlProcedure(control);
    // A picture shows no text: no font.
    if (font != nullptr) {
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    SetControlName(control, name);
    return control;
}

struct Search {
    const std::string* name;
    HWND found;
};

// Returning FALSE ends the enumeration, so the first control with the name wins and `found` stays
// null when there is none.
BOOL CALLBACK MatchName(HWND control, LPARAM context) {
    auto* search = reinterpret_cast<Search*>(context);
    if (ControlName(control) == *search->name) {
        search->found = control;
        return FALSE;
    }
    return TRUE;
}

} // namespace

HFONT DesignFont(int dpi) {
    return FontAt(dpi, 11, FW_NORMAL, false, DesignFaceAt(dpi));
}

HFONT UnderlinedFont(int dpi) {
    return FontAt(dpi, 11, FW_NORMAL, true, DesignFaceAt(dpi));
}

HFONT HeadingFont(int dpi) {
    // No label in this font has a designed width to measure it by.
    static const Face arial{"Arial", 0};
    return FontAt(dpi, 16, FW_BOLD, false, arial);
}

HICON MainIcon(int size) {
    // One icon for each size, loaded without LR_SHARED and kept by this map.
    static std::map<int, HICON> icons;
    auto found = icons.find(size);
    if (found == icons.end()) {
        found = icons
                    .emplace(size, static_cast<HICON>(LoadImageA(Instance(), "MAINICON", IMAGE_ICON,
                                                                 size, size, LR_DEFAULTCOLOR)))
                    .first;
    }
    return found->second;
}

int TextWidth(const char* text, HFONT font) {
    // The screen's context serves for measuring only. The old font must go back in before the
    // release, since a shared context should not keep ours selected.
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    // As the label draws it: one line, "&" an ordinary character.
    RECT extent{0, 0, 0, 0};
    DrawTextA(dc, text, -1, &extent, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_LEFT);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return extent.right;
}

void SetControlName(HWND control, const std::string& name) {
    // The names live as long as the program; the set keeps one copy each.
    static std::set<std::string> names;
    // Elements of a set never move, so the stored pointer stays good as names are added; controls
    // with equal names share one string.
    Keep(control).name = &*names.insert(name).first;
}

std::string ControlName(HWND control) {
    const Kept* kept = Find(control);
    return kept != nullptr && kept->name != nullptr ? *kept->name : "";
}

void ForgetControl(HWND control) {
    auto& list = KeptList();
    // Erasing shifts the later records, so no pointer from Find may be held across this call.
    std::erase_if(list, [control](const Kept& kept) { return kept.control == control; });
}

HWND FindControl(HWND window, const std::string& name) {
    Search search{&name, nullptr};
    EnumChildWindows(window, MatchName, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND AddLabel(HWND parent, const char* name, const char* text, int id, RECT place, HFONT font) {
    // SS_NOTIFY makes the label answer the hit test itself instead of
    // passing the pointer through to the window behind it.
    return AddChild(parent, "STATIC", name, text, SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_NOTIFY, 0,
                    id, place, font);
}

HWND AddPicture(HWND parent, const char* name, int id, RECT place, int iconSize) {
    HWND picture = AddChild(parent, "STATIC", name, "", SS_ICON | SS_NOTIFY, 0, id, place, nullptr);
    SetPicture(picture, place, iconSize);
    return picture;
}

void SetPicture(HWND picture, RECT place, int iconSize) {
    // The message returns the previous icon, which is not destroyed because it may be the cached
    // one other pictures show.
    SendMessageA(picture, STM_SETICON, reinterpret_cast<WPARAM>(MainIcon(iconSize)), 0);
    // Setting the icon shrinks the control to the icon; the design has it larger.
    SetWindowPos(picture, nullptr, place.left, place.top, place.right - place.left,
                 place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND AddEdit(HWND parent, const char* name, int id, RECT place, HFONT font) {
    // ES_AUTOHSCROLL lets typing go on past the right edge; without it the field would take only
    // what fits its width.
    HWND edit = AddChild(parent, "EDIT", name, "", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE,
                         id, place, font);
    // 0 lifts the default limit of 32767 characters.
    SendMessageA(edit, EM_LIMITTEXT, 0, 0);
    return edit;
}

HWND AddCheckBox(HWND parent, const char* name, const char* caption, int id, RECT place,
                 HFONT font) {
    // An automatic check box flips its own tick when clicked, so the form only has to read it with
    // IsTicked.
    return AddChild(parent, "BUTTON", name, caption, WS_TABSTOP | BS_AUTOCHECKBOX, 0, id, place,
                    font);
}

HWND AddButton(HWND parent, const char* name, const char* caption, int id, RECT place, HFONT font) {
    return AddChild(parent, "BUTTON", name, caption, WS_TABSTOP | BS_PUSHBUTTON, 0, id, place,
                    font);
}

void MarkClipboardPrivate(HWND owner) {
    if (!OpenClipboard(owner)) {
        return;
    }
    // Added beside the copied text, so no EmptyClipboard: the copy stays.
    for (const char* format : {"ExcludeClipboardContentFromMonitorProcessing",
                               "CanIncludeInClipboardHistory", "CanUploadToCloudClipboard"}) {
        // SetClipboardData needs movable memory. Each format gets its own block, because the
        // clipboard takes over each one separately.
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof(DWORD));
        if (memory == nullptr) {
            continue;
        }
        *static_cast<DWORD*>(GlobalLock(memory)) = 0;
        GlobalUnlock(memory);
        // On success the system owns the block and it must not be freed here; only a refused one
        // is still ours. Registering a known format name again gives the same number.
        if (SetClipboardData(RegisterClipboardFormatA(format), memory) == nullptr) {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
}

void KeepCopiesPrivate(HWND field) {
    Keep(field).keepsCopiesPrivate = true;
}

bool KeepsCopiesPrivate(HWND field) {
    const Kept* kept = Find(field);
    return kept != nullptr && kept->keepsCopiesPrivate;
}

void HideCharacterInTips(HWND field) {
    Keep(field).hidesCharacterInTips = true;
}

bool HidesCharacterInTips(HWND field) {
    const Kept* kept = Find(field);
    return kept != nullptr && kept->hidesCharacterInTips;
}

std::string TextOf(HWND control) {
    const int length = GetWindowTextLengthA(control);
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    // The reported length can be more than the text really has, so the count actually copied
    // decides the size of the result. The extra byte is for the terminating null.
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
    // BM_SETCHECK sends the parent no BN_CLICKED, so a tick set from code does not run a click
    // handler.
    SendMessageA(box, BM_SETCHECK, ticked ? BST_CHECKED : BST_UNCHECKED, 0);
}

} // namespace win32
