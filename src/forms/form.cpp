/*
 * Looks up controls in a form's description by designed name, and derives from a control's data
 * its centre point and spoken name.
 */
#include "forms/form.h"

namespace forms {

Point Centre(const Control& control) {
    // A label that fits its text has width 0 here, so 8 stands in: at left 80 the point is x = 84.
    const int width = control.width != kFitsText ? control.width : 8;
    return {control.left + width / 2, control.top + control.height / 2};
}

std::string SpokenName(const Control& control) {
    if (!control.accessibleName.empty() || control.kind == Kind::Label) {
        return control.accessibleName.empty() ? control.caption : control.accessibleName;
    }
    std::string read;
    for (size_t i = 0; i < control.caption.size(); ++i) {
        // "&Mask" reads "Mask" and "&&" reads "&"; a lone "&" at the very end is kept.
        if (control.caption[i] == '&' && i + 1 < control.caption.size()) {
            ++i;
        }
        read += control.caption[i];
    }
    return read;
}

const Control* FindControl(const Form& form, const std::string& name) {
    const int index = ControlIndex(form, name);
    return index < 0 ? nullptr : &form.controls[static_cast<size_t>(index)];
}

int ControlIndex(const Form& form, const std::string& name) {
    for (size_t i = 0; i < form.controls.size(); ++i) {
        if (form.controls[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace forms
