#pragma once

#include "forms/form.h"

#include <string>
#include <windows.h>

// The expected pixels of a control at a DPI: its designed place, size and
// font height scaled by DPI/96, as the window room lays them out.
int ScaledLength(int designed, int dpi);

// Checks one control of `window` against its row of the description at
// `dpi`: class, parent, place, size, caption, font and tab stop.
void ExpectAsDesigned(HWND window, const forms::Form& form, const forms::Control& want, int dpi);

// The DPI the windows must be laid out for on this run's screen:
// QUILLET_TEST_DPI where the run sets its prefix's DPI, 96 otherwise.
int ScreenDpiOfThisRun();

// The text a control shows: a button's or check box's "&" marks its access
// letter ("&&" shows one "&"); a label shows its text as it stands.
std::string ShownText(const forms::Control& control);

// The width that `want`'s caption may take in its control `control` at
// `dpi`, as the system draws it: a label its designed width (or up to the
// next control on its line, or its parent's edge, where it fits its text);
// a button its face inside the border; a check box what its mark leaves.
// 0 or less where the design shows none of it.
int CaptionRoom(HWND control, const forms::Form& form, const forms::Control& want, int dpi);
