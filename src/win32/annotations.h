#pragma once

#include "forms/form.h"

#include <windows.h>

struct IAccPropServices;

// Where the system has the annotation service (Windows XP on), the system's
// own objects carry the names, for MSAA and for UI Automation's own proxies
// of the controls alike; Wine 8 answers E_NOTIMPL, and the program's own
// object answers instead (reader_object.h).
namespace win32 {

// The service to use instead of the system's (a test's); nullptr for the
// system's.
void ChooseAnnotationService(IAccPropServices* services);

// Hands `control`'s name, description and role to the service; false when
// there is none or it refuses them.
bool Annotate(HWND control, const forms::Control& described);
void ClearAnnotations(HWND control);

} // namespace win32
