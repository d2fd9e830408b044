#pragma once

#include <QString>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRect;
class QWidget;

// The glue that gives Qt's widgets the behaviour of the controls the program
// was designed with: fixed pixel geometry, designed names, ANSI text, and
// pointer moves that end at the control they land on.
namespace qt {

// Texts are ANSI bytes below the controls.
QString ToDisplay(const std::string& ansi);
std::string FromDisplay(const QString& text);

// A label sized to its text, `height` high.
QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, int left, int top,
                 int height);
// A label in the heading font, black on a fixed light ground, sized to its
// text, `height` high.
QLabel* AddHeading(QWidget* parent, const char* name, const QString& text, int left, int top,
                   int height);
// The program's icon at `iconSize` in the top left corner of the picture.
QLabel* AddPicture(QWidget* parent, const char* name, QRect place, int iconSize);
// An edit field without a length limit that takes from the user only what
// the record file keeps exactly; anything else is refused with a cue.
QLineEdit* AddEdit(QWidget* parent, const char* name, int left, int top, int width, int height);
QCheckBox* AddCheckBox(QWidget* parent, const char* name, const QString& caption, int left, int top,
                       int width, int height);
QPushButton* AddButton(QWidget* parent, const char* name, const QString& caption, int left, int top,
                       int width, int height);

// Whatever is copied or selected in `field` is marked as a secret, which
// clipboard managers keep out of their history, and a copy is taken off the
// clipboard again after a while (qt/copied_password.h).
void KeepCopiesOutOfHistory(QLineEdit* field);

// Setting the text a field already holds does nothing: no redraw, no signal.
void SetFieldText(QLineEdit* field, const std::string& ansi);
std::string FieldText(const QLineEdit* field);

} // namespace qt
