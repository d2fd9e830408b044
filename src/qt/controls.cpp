#include "qt/controls.h"

#include "platform/ansi_codec.h"
#include "platform/text_file.h"
#include "qt/long_text.h"

#include <QCheckBox>
#include <QClipboard>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QShortcutEvent>
#include <QValidator>
#include <QWindow>
#include <algorithm>

// The icon lives in this static library's resources, which a program must
// register before use.
static void RegisterIcons() {
    Q_INIT_RESOURCE(icons);
}

namespace qt {
namespace {

// Turns every character the code page cannot hold into "?", as it is typed
// or pasted, so that a field's length in characters is its length in bytes.
class AnsiValidator final : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& position) const override {
        const QString fitted = ToDisplay(FromDisplay(input));
        if (fitted != input) {
            // A surrogate pair shrinks to one "?": keep the cursor behind it.
            position = static_cast<int>(ToDisplay(FromDisplay(input.left(position))).size());
            input = fitted;
        }
        return Acceptable;
    }
};

// Qt inserts the text of an Alt chord that no access letter claimed; the
// designed edit fields type nothing for it.
class AltTypesNothing final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<const QKeyEvent*>(event);
            if (key->modifiers().testFlag(Qt::AltModifier) && !key->text().isEmpty() &&
                key->text().front().isPrint()) {
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// Qt answers an access letter with an animated click that lands 100 ms
// later and drops any further press meanwhile. The designed controls click
// at once, on every press; a check box takes the focus first.
class ClickAtOnce final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Shortcut) {
            auto* button = qobject_cast<QAbstractButton*>(watched);
            const auto* shortcut = static_cast<const QShortcutEvent*>(event);
            if (button != nullptr && button->isEnabled() && !shortcut->isAmbiguous()) {
                if (button->isCheckable() && (button->focusPolicy() & Qt::TabFocus) != 0) {
                    button->setFocus(Qt::ShortcutFocusReason);
                }
                button->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// left = (screen width - window width) / 2, top likewise, each at least 0,
// with the window's outer size: frame and title bar included, as far as the
// window manager has told them yet.
void MoveToCentre(QWidget* window) {
    const QScreen* screen = window->screen();
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->geometry();
    QWindow* handle = window->windowHandle();
    const QSize outer =
        handle != nullptr ? handle->frameGeometry().size() : window->frameGeometry().size();
    const QPoint corner(area.left() + std::max(0, (area.width() - outer.width()) / 2),
                        area.top() + std::max(0, (area.height() - outer.height()) / 2));
    // The window handle places the frame with the margins the window system
    // has just told; the widget's own idea of its frame may lag behind.
    if (handle != nullptr) {
        handle->setFramePosition(corner);
    } else {
        window->move(corner);
    }
}

// A window manager frames a window only once it is mapped, so a window
// centred before its first showing is off by half its frame. By its first
// exposure the frame is known: it is centred once more then, and left alone
// from there on.
class CentreWhenFramed final : public QObject {
public:
    CentreWhenFramed(QWidget* window, QObject* parent) : QObject(parent), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            MoveToCentre(window_);
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* window_;
};

template <typename Control> Control* Place(Control* control, const char* name, QRect geometry) {
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(geometry);
    // A pointer move over a control ends there: only the bare background
    // may see it, as with the designed windows.
    control->setAttribute(Qt::WA_NoMousePropagation);
    return control;
}

} // namespace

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

QString ToDisplay(const std::string& ansi) {
    return QString::fromStdU16String(platform::AnsiToUtf16(ansi));
}

std::string FromDisplay(const QString& text) {
    return platform::Utf16ToAnsi(text.toStdU16String());
}

QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, int left, int top,
                 int height) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    const int width = QFontMetrics(label->font()).horizontalAdvance(text);
    return Place(label, name, QRect(left, top, width, height));
}

QLabel* AddHeading(QWidget* parent, const char* name, const QString& text, int left, int top) {
    QLabel* heading = AddLabel(parent, name, text, left, top, 19);
    heading->setFont(HeadingFont());
    // The heading's black is fixed, so its ground is too: under a dark
    // theme it would vanish on the window's own face.
    QPalette black = heading->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    black.setColor(QPalette::Window, HeadingGround());
    heading->setPalette(black);
    heading->setAutoFillBackground(true);
    heading->resize(QFontMetrics(heading->font()).horizontalAdvance(text), 19);
    return heading;
}

QLabel* AddPicture(QWidget* parent, const char* name, int left, int top) {
    auto* picture = new QLabel(parent);
    picture->setPixmap(MainIcon().pixmap(32, 32));
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return Place(picture, name, QRect(left, top, 33, 33));
}

QLineEdit* AddEdit(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* edit = new QLineEdit(parent);
    // Far past anything typed, and as long as a field of the largest file
    // a load takes; Qt's text layout crashes on a field about sixteen
    // times longer, which a paste could otherwise reach.
    edit->setMaxLength(static_cast<int>(platform::kTextFileSizeLimit));
    edit->setValidator(new AnsiValidator(edit));
    edit->installEventFilter(new AltTypesNothing(edit));
    KeepLongTextsCheap(edit);
    return Place(edit, name, QRect(left, top, width, height));
}

QCheckBox* AddCheckBox(QWidget* parent, const char* name, const QString& caption, int left, int top,
                       int width, int height) {
    auto* box = new QCheckBox(caption, parent);
    box->installEventFilter(new ClickAtOnce(box));
    return Place(box, name, QRect(left, top, width, height));
}

QPushButton* AddButton(QWidget* parent, const char* name, const QString& caption, int left, int top,
                       int width, int height) {
    auto* button = new QPushButton(caption, parent);
    // Enter clicks the button that has the focus, as the space bar does; no
    // button is the window's default.
    button->setAutoDefault(true);
    button->setDefault(false);
    button->installEventFilter(new ClickAtOnce(button));
    return Place(button, name, QRect(left, top, width, height));
}

void KeepCopiesOutOfHistory(QLineEdit* field) {
    static const QString kHint = QStringLiteral("x-kde-passwordManagerHint");
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The copy itself is Qt's; the mark is put on right after it, before
    // the event loop can answer any other program's request for the data.
    // Only the field's own copy is marked: data that this program set is
    // the plain QMimeData it handed over (another program's comes as the
    // platform's own subclass), set while the field has the focus, and it
    // is the field's selection.
    QObject::connect(
        clipboard, &QClipboard::changed, field, [field, clipboard](QClipboard::Mode mode) {
            const QMimeData* data = clipboard->mimeData(mode);
            if (!field->hasFocus() || data == nullptr ||
                data->metaObject() != &QMimeData::staticMetaObject || data->hasFormat(kHint) ||
                !field->hasSelectedText() || data->text() != field->selectedText()) {
                return;
            }
            auto* marked = new QMimeData;
            marked->setText(data->text());
            marked->setData(kHint, QByteArrayLiteral("secret"));
            clipboard->setMimeData(marked, mode);
        });
}

void CentreOnScreen(QWidget* window) {
    MoveToCentre(window);
    if (QWindow* handle = window->windowHandle()) {
        handle->installEventFilter(new CentreWhenFramed(window, handle));
    }
}

void SetFieldText(QLineEdit* field, const std::string& ansi) {
    const QString text = ToDisplay(ansi);
    if (field->text() != text) {
        field->setText(text);
    }
}

std::string FieldText(const QLineEdit* field) {
    return FromDisplay(field->text());
}

} // namespace qt
