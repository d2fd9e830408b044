#pragma once

class QColor;
class QFont;
class QIcon;

// The designed faces as the installed ones, and the program's icon.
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

} // namespace qt
