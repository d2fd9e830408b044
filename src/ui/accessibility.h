#pragma once

class QWidget;

// What a screen reader says for each control: names a person understands
// ("Service, row 1", not "Workbox1"). Nothing on screen changes.
namespace ui {

void NameMainWindowControls(QWidget* window);
void NameHelpWindowControls(QWidget* window);

} // namespace ui
