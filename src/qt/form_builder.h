#pragma once

#include "forms/bindings.h"
#include "forms/form.h"

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QMenuBar;
class QShowEvent;
class QWidget;

// Builds a window of forms/ on Qt's widgets, and binds its events to the
// handlers by the binding table.
namespace qt {

// The caption, the icon and the frame of `window` as `form` describes them.
void BuildFrame(QWidget* window, const forms::Form& form);
// For each showing of a window of `form`, before it is mapped: one without
// a task-bar entry of its own is kept off the task bar, and the first
// showing is centred on the screen.
void BeforeShowing(QWidget* window, const forms::Form& form, const QShowEvent* event,
                   bool& shownBefore);

// Every control of `form` on `client`, in the description's order (which
// is the tab order), with its designed name as its objectName; returned by
// their place in form.controls. The first tab stop takes the focus.
std::vector<QWidget*> BuildControls(QWidget* client, const forms::Form& form);
void BuildMenus(QMenuBar* bar, const forms::Form& form);

// Runs `handler` inside the guard on `event` of `target`: a widget or
// menu action found by its designed name under `root` (or `root` itself).
void BindEvent(QObject* root, const QString& target, forms::Event event,
               std::function<void()> handler);

// Binds every row of `bindings` (see forms::BindAll).
template <typename Window>
void Bind(QObject* root, Window& window, const std::vector<forms::Binding<Window>>& bindings) {
    forms::BindAll(
        window, bindings,
        [root](const std::string& control, forms::Event event, std::function<void()> handler) {
            BindEvent(root, QString::fromStdString(control), event, std::move(handler));
        });
}

} // namespace qt
