#pragma once

class QAbstractButton;
class QWidget;

// The designed controls' behaviour where Qt's differs, each put on a control
// as an event filter that it owns.
namespace qt {

// An Alt chord that no access letter claimed types nothing.
void TypeNothingForAlt(QWidget* edit);
// An access letter clicks at once, on every press; a check box takes the
// focus first.
void ClickAtOnceOnAccessKey(QAbstractButton* button);

} // namespace qt
