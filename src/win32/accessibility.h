#pragma once

#include "forms/form.h"

#include <windows.h>

struct IAccPropServices;

// What a screen reader says for each control: the accessible name,
// description and role of the description, as the Linux build gives them,
// answered through MSAA (and so to UI Automation, through its MSAA proxy).
// The controls stay the system's own; nothing on screen changes.
namespace win32 {

// From now on `control` answers a reader's WM_GETOBJECT for its client
// (AnswerReaderForControl) with the system's own accessible object for it,
// but named, described and given the role and state by `described`, which
// outlives the control; or, where the system's annotation service takes
// them, with the system's object itself. oleacc is loaded only when a
// reader first asks.
void SpeakAsDescribed(HWND control, const forms::Control& described);

// The answer to a reader's WM_GETOBJECT for a control that speaks as
// described; false where the control's own procedure is to answer.
bool AnswerReaderForControl(HWND control, WPARAM wParam, LPARAM lParam, LRESULT* answer);

// `control` is going: what was kept for it goes too.
void StopSpeaking(HWND control);

// Answers a reader's WM_GETOBJECT for the client of the top-level `window`
// with the system's own object for it, listing the controls on it as its
// children; false where the reader is to get the system's answer.
bool AnswerReaderForWindow(HWND window, WPARAM wParam, LPARAM lParam, LRESULT* answer);

// The annotation service to use instead of the system's (a test's, kept by
// the caller); nullptr for the system's. The next request of a reader
// decides again.
void UseAnnotationService(IAccPropServices* services);

} // namespace win32
