#pragma once

class QLineEdit;

namespace qt {

// Qt's line edit lays out and draws its whole text on every repaint, and
// copies a paste once per character when it does not fit. Here a field
// with a long text keeps its caret still while it has the focus (the blink
// would repaint it twice a second), and a paste that does not fit is cut
// to the room left before Qt sees it. Short texts behave as Qt makes them.
void KeepLongTextsCheap(QLineEdit* field);

} // namespace qt
