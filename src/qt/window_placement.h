#pragma once

class QWidget;

namespace qt {

// For a window's first showing: left = (screen width - window width) / 2,
// top likewise, each at least 0, on the window's outer size (frame and title
// bar included). Centred now, and again once the window manager has framed it.
void CentreOnScreen(QWidget* window);

} // namespace qt
