// Prints the main window's pointer points for the end-to-end cases, as
// shell arrays: POINT_<name>=(x y), the centre of each control in its
// client area, from the description both builds are made of.
#include "forms/form.h"

#include <cstdio>

int main() {
    for (const forms::Control& control : forms::MainForm().controls) {
        if (!control.parent.empty()) {
            continue;
        }
        const forms::Point centre = forms::Centre(control);
        std::printf("POINT_%s=(%d %d)\n", control.name.c_str(), centre.x, centre.y);
    }
    return 0;
}
