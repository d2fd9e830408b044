#include "win32/reader_words.h"

#include <windows.h>

#include <oleacc.h>

namespace win32 {
namespace {

// The caption as it is read: a button's "&" marks its access letter ("&&"
// is one "&"); a label shows its text as it stands.
std::string ReadCaption(const forms::Control& control) {
    if (control.kind == forms::Kind::Label) {
        return control.caption;
    }
    std::string read;
    for (size_t i = 0; i < control.caption.size(); ++i) {
        if (control.caption[i] == '&' && i + 1 < control.caption.size()) {
            ++i;
        }
        read += control.caption[i];
    }
    return read;
}

} // namespace

std::string SpokenName(const forms::Control& control) {
    return control.accessibleName.empty() ? ReadCaption(control) : control.accessibleName;
}

long SpokenRole(forms::Kind kind) {
    switch (kind) {
    case forms::Kind::Label:
        return ROLE_SYSTEM_STATICTEXT;
    case forms::Kind::Picture:
        return ROLE_SYSTEM_GRAPHIC;
    case forms::Kind::Panel:
        return ROLE_SYSTEM_BORDER;
    case forms::Kind::Edit:
        return ROLE_SYSTEM_TEXT;
    case forms::Kind::CheckBox:
        return ROLE_SYSTEM_CHECKBUTTON;
    case forms::Kind::Button:
        break;
    }
    return ROLE_SYSTEM_PUSHBUTTON;
}

} // namespace win32
