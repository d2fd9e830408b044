#pragma once

#include "forms/form.h"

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
