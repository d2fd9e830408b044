#pragma once

class QWidget;

// What X11 window managers need to be told that Qt has no words for.
namespace qt {

// The window gets no task-bar entry of its own: the program has one, the
// main window's. For a window about to be shown (before it is mapped).
void KeepOffTaskBar(QWidget* window);

} // namespace qt
