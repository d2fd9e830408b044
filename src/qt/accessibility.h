#pragma once

#include "forms/form.h"

#include <vector>

class QWidget;

// What a screen reader says for each control: names a person understands
// ("Service, row 1", not "Workbox1"). Nothing on screen changes.
namespace qt {

// Gives each control of `form` (built in its order) its accessible name
// and description. The help window is read out as a window.
void NameControls(const std::vector<QWidget*>& controls, const forms::Form& form);

} // namespace qt
