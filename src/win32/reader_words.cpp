/*
 * Maps a control's kind to the MSAA role reported for it, with push button for whatever the switch
 * does not return.
 */
#include "win32/reader_words.h"

#include <windows.h>

#include <oleacc.h>

namespace win32 {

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
    // With no default, a compiler's switch warnings can point out a kind added later.
    case forms::Kind::Button:
        break;
    }
    return ROLE_SYSTEM_PUSHBUTTON;
}

} // namespace win32
