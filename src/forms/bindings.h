#pragma once

#include "forms/form_window.h"
#include "forms/main_window.h"

#include <string>
#include <vector>

// Which handler answers which control and event. Both window rooms bind
// their controls by this table alone, each handler run inside the guard.
namespace forms {

enum class Event {
    // The window's creation, while it is still hidden.
    Create,
    // A button or menu item clicked; every change of a check box's state,
    // also one made from code.
    Click,
    // A pointer move over the control; for the window itself, over its
    // bare background only.
    PointerMove,
};

template <typename Window> struct Binding {
    // A control's or a menu item's designed name, or the window's own.
    std::string control;
    Event event;
    void (*handler)(Window& window, int row);
    // The grid row of the control, for a family of handlers; 0 otherwise.
    int row = 0;
};

const std::vector<Binding<MainWindow>>& MainBindings();
const std::vector<Binding<FormWindow>>& HelpBindings();

} // namespace forms
