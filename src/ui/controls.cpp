#include "ui/controls.h"

#include "platform/ansi_codec.h"
#include "platform/text_file.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QValidator>
#include <algorithm>

// The icon lives in this static library's resources, which a program must
// register before use.
static void RegisterIcons() {
    Q_INIT_RESOURCE(icons);
}

namespace ui {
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
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    // The desktop's hinting setting must not change the layout's widths.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QFont HeadingFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(16);
    font.setBold(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QIcon MainIcon() {
    static const bool registered = (RegisterIcons(), true);
    (void)registered;
    return QIcon(QStringLiteral(":/icons/mainicon.xpm"));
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
    QPalette black = heading->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    heading->setPalette(black);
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
    return Place(edit, name, QRect(left, top, width, height));
}

QCheckBox* AddCheckBox(QWidget* parent, const char* name, const QString& caption, int left, int top,
                       int width, int height) {
    return Place(new QCheckBox(caption, parent), name, QRect(left, top, width, height));
}

QPushButton* AddButton(QWidget* parent, const char* name, const QString& caption, int left, int top,
                       int width, int height) {
    auto* button = new QPushButton(caption, parent);
    // Enter clicks the button that has the focus, as the space bar does; no
    // button is the window's default.
    button->setAutoDefault(true);
    button->setDefault(false);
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
    const QScreen* screen = window->screen();
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->geometry();
    const QSize outer = window->frameGeometry().size();
    window->move(area.left() + std::max(0, (area.width() - outer.width()) / 2),
                 area.top() + std::max(0, (area.height() - outer.height()) / 2));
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

} // namespace ui
