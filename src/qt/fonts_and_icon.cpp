#include "qt/fonts_and_icon.h"

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QWidget>

// The icon lives in this static library's resources, which a program must
// register before use.
static void RegisterIcons() {
    Q_INIT_RESOURCE(icons);
}

namespace qt {
namespace {

// Sees every event of the application; a theme change reaches each window.
class DesktopFontFollower final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ThemeChange) {
            const QFont desktop = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
            if (QApplication::font() != desktop) {
                QApplication::setFont(desktop);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// A child widget takes its window's font; this one takes the desktop's, as
// the application gives it for its class, whenever either changes.
class DesktopFontKeeper final : public QObject {
public:
    explicit DesktopFontKeeper(QWidget* widget) : QObject(widget), widget_(widget) { Keep(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Qt tells a change of the application's font to the windows alone,
        // which hand it on to the children that have no font of their own.
        if ((watched == widget_ || watched == widget_->window()) &&
            (event->type() == QEvent::ApplicationFontChange ||
             event->type() == QEvent::FontChange)) {
            Keep();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Keep() {
        QFont desktop = QApplication::font(widget_);
        // Every property its own, or the window's design font fills in
        // what the desktop's leaves unset.
        desktop.setResolveMask(QFont::AllPropertiesResolved);
        if (widget_->font() != desktop || !widget_->testAttribute(Qt::WA_SetFont)) {
            widget_->setFont(desktop);
        }
    }

    QWidget* widget_;
};

} // namespace

void KeepDesktopFont(QWidget* widget) {
    auto* keeper = new DesktopFontKeeper(widget);
    widget->installEventFilter(keeper);
    widget->window()->installEventFilter(keeper);
}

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

// QGuiApplication's own setFont, both ways: QApplication's would also drop
// the fonts the desktop's theme gives menus and message boxes, and send every
// widget a change.
DesignFontWhileBuilding::DesignFontWhileBuilding() : desktop_(QApplication::font()) {
    QGuiApplication::setFont(DesignFont());
}

DesignFontWhileBuilding::~DesignFontWhileBuilding() {
    QGuiApplication::setFont(desktop_);
    // The windows built meanwhile with no font of their own (the menus) take
    // the desktop's now; ours keep the design font they set.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->testAttribute(Qt::WA_SetFont)) {
            window->setFont(QFont());
        }
    }
    FollowDesktopFont();
}

void FollowDesktopFont() {
    static DesktopFontFollower* const follower = [] {
        auto* installed = new DesktopFontFollower(qApp);
        qApp->installEventFilter(installed);
        return installed;
    }();
    (void)follower;
}

} // namespace qt
