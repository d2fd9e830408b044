#pragma once

class QWidget;

namespace qt {

// On Wayland a window stays above another, and out of the task bar, only
// as its child: `window` is made one of `owner` (the compositor hears of it
// as the window's parent when it is first shown). On X the window manager's
// hints do the same, and nothing changes there. Call it before the window's
// first showing; a null owner, or one not yet shown, gives it none.
void OwnOnWayland(QWidget* window, QWidget* owner);

} // namespace qt
