#pragma once

#include "forms/form_window.h"
#include "forms/main_window.h"

#include <functional>
#include <string>
#include <type_traits>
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
    // One signature for every handler: On<Handler> adapts each.
    void (*handler)(Window& window, int row);
    // The grid row of the control, for a family of handlers; 0 otherwise.
    int row = 0;
};

// A handler of the commands or the mask in the one signature of a binding:
// it gets the row if it takes one, and the window as the entry table and
// as the window if it takes both.
template <auto Handler, typename Window> void On(Window& window, int row) {
    if constexpr (std::is_invocable_v<decltype(Handler), Window&, int>) {
        Handler(window, row);
    } else if constexpr (std::is_invocable_v<decltype(Handler), Window&>) {
        Handler(window);
    } else {
        Handler(window, window);
    }
}

const std::vector<Binding<MainWindow>>& MainBindings();
const std::vector<Binding<FormWindow>>& HelpBindings();

// Hands every row of `bindings` to `bindEvent(control, event, handler)`,
// the handler bound to `window`; each window room connects the control's
// event in its own toolkit. The creation rows come last, once the others are
// bound, since the load's tick of the mask box fires its click.
template <typename Window, typename BindEvent>
void BindAll(Window& window, const std::vector<Binding<Window>>& bindings, BindEvent bindEvent) {
    for (const bool creation : {false, true}) {
        for (const Binding<Window>& binding : bindings) {
            if ((binding.event == Event::Create) == creation) {
                bindEvent(binding.control, binding.event,
                          std::function<void()>(
                              [&window, &binding] { binding.handler(window, binding.row); }));
            }
        }
    }
}

} // namespace forms
