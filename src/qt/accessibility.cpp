/*
 * Gives a built form's controls the names and descriptions that assistive tools read, and
 * registers an accessibility factory that serves one window type.
 */
#include "qt/accessibility.h"

#include "qt/controls.h"
#include "qt/help_window.h"

#include <QAccessibleWidget>
#include <QString>
#include <QWidget>

namespace qt {
namespace {

// A plain widget would be read out as a filler, not as a window.
QAccessibleInterface* HelpWindowAsWindow(const QString&, QObject* object) {
    if (auto* help = qobject_cast<THelp*>(object)) {
        return new QAccessibleWidget(help, QAccessible::Window);
    }
    // Null leaves every other object to Qt's remaining factories.
    return nullptr;
}

} // namespace

void NameControls(const std::vector<QWidget*>& controls, const forms::Form& form) {
    // The static initialiser runs once, so later forms do not install the factory again.
    static const bool installed = (QAccessible::installFactory(HelpWindowAsWindow), true);
    (void)installed;
    // Pairs by index: controls[i] must be the widget built from form.controls[i].
    for (size_t i = 0; i < controls.size(); ++i) {
        const forms::Control& control = form.controls[i];
        if (!control.accessibleName.empty()) {
            controls[i]->setAccessibleName(ToDisplay(control.accessibleName));
        }
        if (!control.accessibleDescription.empty()) {
            controls[i]->setAccessibleDescription(ToDisplay(control.accessibleDescription));
        }
    }
}

} // namespace qt
