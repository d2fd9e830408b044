#pragma once

class QAbstractButton;
class QLineEdit;
class QWidget;

// The designed controls' behaviour where Qt's differs, each put on a control
// as a validator or an event filter that it owns.
namespace qt {

// Every character the code page cannot hold becomes "?" as it is typed or
// pasted.
void KeepToCodePage(QLineEdit* edit);
// An Alt chord that no access letter claimed types nothing.
void TypeNothingForAlt(QWidget* edit);
// An access letter clicks at once, on every press; a check box takes the
// focus first.
void ClickAtOnceOnAccessKey(QAbstractButton* button);

} // namespace qt
