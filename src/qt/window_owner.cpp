#include "qt/window_owner.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace qt {

void OwnOnWayland(QWidget* window, QWidget* owner) {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")) || owner == nullptr ||
        !owner->isVisible() || owner->windowHandle() == nullptr) {
        return;
    }
    // The platform window exists from here on; its surface, which names the
    // parent, only from the showing.
    window->winId();
    if (QWindow* handle = window->windowHandle()) {
        handle->setTransientParent(owner->windowHandle());
    }
}

} // namespace qt
