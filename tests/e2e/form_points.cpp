// Prints what the end-to-end cases read from the description both builds
// are made of, as shell variables: for each control of the main window
// POINT_<name>=(x y), the centre of it in its client area, and
// BOX_<name>=(left top width height) for a case that points at a spot off
// the centre; for each window (by its class) CAPTION_<window> and its
// controls in CONTROLS_<window>=(...), and for each control what a screen
// reader reads, KIND_, SPOKEN_ and DESCRIPTION_<window>_<name>; and
// REFUSAL_TIP_MARK, what every refusal tip says; APPLICATION_TITLE, the
// name the desktop gives the program; FATAL_START_LINE, the first line of a
// start without a display.
#include "forms/form.h"
#include "forms/texts.h"

#include <cstdio>
#include <string>

namespace {

// In single quotes, each quote in it closed, escaped and reopened.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

const char* KindName(forms::Kind kind) {
    switch (kind) {
    case forms::Kind::Label:
        return "label";
    case forms::Kind::Picture:
        return "picture";
    case forms::Kind::Panel:
        return "panel";
    case forms::Kind::Edit:
        return "edit";
    case forms::Kind::CheckBox:
        return "check_box";
    case forms::Kind::Button:
        break;
    }
    return "button";
}

} // namespace

int main() {
    for (const forms::Control& control : forms::MainForm().controls) {
        if (!control.parent.empty()) {
            continue;
        }
        const forms::Point centre = forms::Centre(control);
        std::printf("POINT_%s=(%d %d)\n", control.name.c_str(), centre.x, centre.y);
        std::printf("BOX_%s=(%d %d %d %d)\n", control.name.c_str(), control.left, control.top,
                    control.width, control.height);
    }
    for (const forms::Form* form : {&forms::MainForm(), &forms::HelpForm()}) {
        const char* window = form->className.c_str();
        std::printf("CAPTION_%s=%s\n", window, Quoted(form->caption).c_str());
        std::string names;
        for (const forms::Control& control : form->controls) {
            names += (names.empty() ? "" : " ") + control.name;
        }
        std::printf("CONTROLS_%s=(%s)\n", window, names.c_str());
        for (const forms::Control& control : form->controls) {
            const char* name = control.name.c_str();
            std::printf("KIND_%s_%s=%s\n", window, name, KindName(control.kind));
            std::printf("SPOKEN_%s_%s=%s\n", window, name,
                        Quoted(forms::SpokenName(control)).c_str());
            std::printf("DESCRIPTION_%s_%s=%s\n", window, name,
                        Quoted(control.accessibleDescription).c_str());
        }
    }
    std::printf("REFUSAL_TIP_MARK=%s\n", Quoted(forms::kCannotBeKept).c_str());
    std::printf("APPLICATION_TITLE=%s\n", Quoted(forms::kApplicationTitle).c_str());
    std::printf("FATAL_START_LINE=%s\n", Quoted(forms::kNoDisplayLine).c_str());
    return 0;
}
