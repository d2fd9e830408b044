#pragma once

#include <QString>
#include <string>

class QCheckBox;
class QColor;
class QFont;
class QIcon;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The glue that gives Qt's widgets the behaviour of the controls the program
// was designed with: fixed pixel geometry, designed names and fonts, ANSI
// text, and pointer moves that end at the control they land on.
namespace qt {

// Maps the designed faces onto the installed ones whose widths come closest.
void InstallFontSubstitutes();
// "MS Sans Serif" 8 pt, as FreeSans: a character height of 11 pixels.
QFont DesignFont();
// "Arial" 12 pt bold, as Liberation Sans: a character height of 16 pixels.
QFont HeadingFont();

// The fixed ground of the black headings.
QColor HeadingGround();

QIcon MainIcon();

// Texts are ANSI bytes below the controls.
QString ToDisplay(const std::string& ansi);
std::string FromDisplay(const QString& text);

// A label sized to its text, `height` high.
QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, int left, int top,
                 int height);
// A label in the heading font, black on a fixed light ground, sized to its
// text, 19 high.
QLabel* AddHeading(QWidget* parent, const char* name, const QString& text, int left, int top);
QLabel* AddPicture(QWidget* parent, const char* name, int left, int top);
// An edit field without a length limit that holds only what the code page
// can (anything else typed or pasted becomes "?").
QLineEdit* AddEdit(QWidget* parent, const char* name, int left, int top, int width, int height);
QCheckBox* AddCheckBox(QWidget* parent, const char* name, const QString& caption, int left, int top,
                       int width, int height);
QPushButton* AddButton(QWidget* parent, const char* name, const QString& caption, int left, int top,
                       int width, int height);

// Whatever is copied or selected in `field` is marked as a secret, which
// clipboard managers keep out of their history.
void KeepCopiesOutOfHistory(QLineEdit* field);

// For a window's first showing: left = (screen width - window width) / 2,
// top likewise, each at least 0, on the window's outer size (frame and title
// bar included). Centred now, and again once the window manager has framed it.
void CentreOnScreen(QWidget* window);

// The window gets no task-bar entry of its own: the program has one, the
// main window's. For a window about to be shown (before it is mapped).
void KeepOffTaskBar(QWidget* window);

// Setting the text a field already holds does nothing: no redraw, no signal.
void SetFieldText(QLineEdit* field, const std::string& ansi);
std::string FieldText(const QLineEdit* field);

} // namespace qt
