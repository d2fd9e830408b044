#pragma once

#include <QFont>

class QColor;
class QIcon;
class QWidget;

// The designed faces as the installed ones, and the program's icon.
namespace qt {

// Maps the designed faces onto the installed ones whose widths come closest.
void InstallFontSubstitutes();
// "MS Sans Serif" 8 pt, as FreeSans: a character height of 11 pixels.
QFont DesignFont();
// "Arial" 12 pt bold, as Liberation Sans: a character height of 16 pixels.
QFont HeadingFont();

// The widget (the menu bar) shows the desktop's font, not its window's
// design font, also after the desktop's font changes.
void KeepDesktopFont(QWidget* widget);

// The fixed ground of the black headings.
QColor HeadingGround();

QIcon MainIcon();

// While it lives, the design font is the application's: the controls built
// meanwhile take it as they are made, far cheaper than each resolving its
// own from a window whose font differs from the application's. At its end
// the desktop's font is the application's again, for the menus, the error
// box and anything not built meanwhile, and follows the desktop's changes
// from then on (FollowDesktopFont).
class DesignFontWhileBuilding {
public:
    DesignFontWhileBuilding();
    ~DesignFontWhileBuilding();
    DesignFontWhileBuilding(const DesignFontWhileBuilding&) = delete;
    DesignFontWhileBuilding& operator=(const DesignFontWhileBuilding&) = delete;

private:
    QFont desktop_;
};

// Qt stops taking the desktop's font for the application once the program
// has set one; from this call on, each change of the desktop's theme sets
// the desktop's font again. Idempotent.
void FollowDesktopFont();

} // namespace qt
