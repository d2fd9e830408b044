#include "qt/fonts_and_icon.h"

#include <QColor>
#include <QFont>
#include <QIcon>

// The icon lives in this static library's resources, which a program must
// register before use.
static void RegisterIcons() {
    Q_INIT_RESOURCE(icons);
}

namespace qt {

void InstallFontSubstitutes() {
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("FreeSans"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
}

QFont DesignFont() {
    // The installed face by its own name: the designed one is looked up
    // first and misses, which costs a fontconfig search at start-up.
    QFont font(QStringLiteral("FreeSans"));
    font.setPixelSize(11);
    // The desktop's hinting setting must not change the layout's widths.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QFont HeadingFont() {
    // The installed face by its own name, and only it: a merged font would
    // ask fontconfig for fallback faces, which the fixed headings never need.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(16);
    font.setBold(true);
    font.setStyleStrategy(QFont::NoFontMerging);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QColor HeadingGround() {
    // The button face of the default light look, so that there nothing shows.
    return {0xEF, 0xEF, 0xEF};
}

QIcon MainIcon() {
    // One icon for every window and picture: each icon of its own would
    // read and decode the image again.
    static const QIcon* const icon =
        (RegisterIcons(), new QIcon(QStringLiteral(":/icons/mainicon.xpm")));
    return *icon;
}

} // namespace qt
