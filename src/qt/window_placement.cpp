#include "qt/window_placement.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace qt {
namespace {

// left = (screen width - window width) / 2, top likewise, each at least 0,
// with the window's outer size: frame and title bar included, as far as the
// window manager has told them yet. "At least 0" keeps the title bar on the
// screen, below any panel, when the window is larger than the screen.
void MoveToCentre(QWidget* window) {
    const QScreen* screen = window->screen();
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->geometry();
    const QRect work = screen->availableGeometry();
    QWindow* handle = window->windowHandle();
    const QSize outer =
        handle != nullptr ? handle->frameGeometry().size() : window->frameGeometry().size();
    const QPoint corner(std::max(work.left(), area.left() + (area.width() - outer.width()) / 2),
                        std::max(work.top(), area.top() + (area.height() - outer.height()) / 2));
    if (handle == nullptr) {
        window->move(corner);
        return;
    }
    // The client position, from the margins the window system has just told
    // (the widget's own idea of its frame may lag behind). A frame position
    // does not hold for a window that its layout resizes: the resize hands
    // the position back to the client area.
    const QMargins margins = handle->frameMargins();
    handle->setPosition(corner + QPoint(margins.left(), margins.top()));
}

// A window manager frames a window only once it is mapped, so a window
// centred before its first showing is off by half its frame. By its first
// exposure the frame is known: it is centred once more then, and left alone
// from there on.
class CentreWhenFramed final : public QObject {
public:
    CentreWhenFramed(QWidget* window, QObject* parent) : QObject(parent), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            MoveToCentre(window_);
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* window_;
};

} // namespace

void CentreOnScreen(QWidget* window) {
    MoveToCentre(window);
    if (QWindow* handle = window->windowHandle()) {
        handle->installEventFilter(new CentreWhenFramed(window, handle));
    }
}

} // namespace qt
