#pragma once

#include "forms/bindings.h"
#include "forms/form.h"

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QMenuBar;
class QWidget;

// Builds a window of forms/ on Qt's widgets, and binds its events to the
// handlers by the binding table.
namespace qt {

// Every control of `form` on `client`, in the description's order (which
// is the tab order), with its designed name as its objectName; returned by
// their place in form.controls. The first tab stop takes the focus.
std::vector<QWidget*> BuildControls(QWidget* client, const forms::Form& form);
void BuildMenus(QMenuBar* bar, const forms::Form& form);

// Runs `handler` inside the guard on `event` of `target`: a widget or
// menu action found by its designed name under `root` (or `root` itself).
void BindEvent(QObject* root, const QString& target, forms::Event event,
               std::function<void()> handler);

// Binds every row of `bindings`; the creation handlers run last, once the
// others are bound, since the load's tick of the mask box fires its click.
template <typename Window>
void Bind(QObject* root, Window& window, const std::vector<forms::Binding<Window>>& bindings) {
    for (const bool creation : {false, true}) {
        for (const forms::Binding<Window>& binding : bindings) {
            if ((binding.event == forms::Event::Create) == creation) {
                BindEvent(root, QString::fromStdString(binding.control), binding.event,
                          [&window, &binding] { binding.handler(window, binding.row); });
            }
        }
    }
}

} // namespace qt
