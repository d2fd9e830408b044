#include "qt/controls.h"

#include "platform/ansi_codec.h"
#include "platform/text_file.h"
#include "qt/behaviour_filters.h"
#include "qt/copied_password.h"
#include "qt/fonts_and_icon.h"
#include "qt/kept_text.h"
#include "qt/long_text.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>

namespace qt {
namespace {

template <typename Control> Control* Place(Control* control, const char* name, QRect geometry) {
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(geometry);
    // A pointer move over a control ends there: only the bare background
    // may see it, as with the designed windows.
    control->setAttribute(Qt::WA_NoMousePropagation);
    return control;
}

} // namespace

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

QLabel* AddHeading(QWidget* parent, const char* name, const QString& text, int left, int top,
                   int height) {
    QLabel* heading = AddLabel(parent, name, text, left, top, height);
    heading->setFont(HeadingFont());
    // The heading's black is fixed, so its ground is too: under a dark
    // theme it would vanish on the window's own face.
    QPalette black = heading->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    black.setColor(QPalette::Window, HeadingGround());
    heading->setPalette(black);
    heading->setAutoFillBackground(true);
    heading->resize(QFontMetrics(heading->font()).horizontalAdvance(text), height);
    return heading;
}

QLabel* AddPicture(QWidget* parent, const char* name, QRect place, int iconSize) {
    auto* picture = new QLabel(parent);
    picture->setPixmap(MainIcon().pixmap(iconSize, iconSize));
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return Place(picture, name, place);
}

QLineEdit* AddEdit(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* edit = new QLineEdit(parent);
    // Far past anything typed, and as long as a field of the largest file
    // a load takes; Qt's text layout crashes on a field about sixteen
    // times longer, which a paste could otherwise reach.
    edit->setMaxLength(static_cast<int>(platform::kTextFileSizeLimit));
    KeepOnlyWhatTheFileKeeps(edit);
    TypeNothingForAlt(edit);
    KeepLongTextsCheap(edit);
    return Place(edit, name, QRect(left, top, width, height));
}

QCheckBox* AddCheckBox(QWidget* parent, const char* name, const QString& caption, int left, int top,
                       int width, int height) {
    auto* box = new QCheckBox(caption, parent);
    ClickAtOnceOnAccessKey(box);
    return Place(box, name, QRect(left, top, width, height));
}

QPushButton* AddButton(QWidget* parent, const char* name, const QString& caption, int left, int top,
                       int width, int height) {
    auto* button = new QPushButton(caption, parent);
    // Enter clicks the button that has the focus, as the space bar does; no
    // button is the window's default.
    button->setAutoDefault(true);
    button->setDefault(false);
    ClickAtOnceOnAccessKey(button);
    return Place(button, name, QRect(left, top, width, height));
}

void KeepCopiesOutOfHistory(QLineEdit* field) {
    // Klipper's mark, which CopyQ honours too from version 7.1 on; CopyQ's
    // own before that (Debian 12 ships 6.4). Parcellite, Diodon and GPaste
    // honour no mark at all: the README says what they keep.
    static const QString kHint = QStringLiteral("x-kde-passwordManagerHint");
    static const QString kCopyqHidden = QStringLiteral("application/x-copyq-hidden");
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
            marked->setData(kCopyqHidden, QByteArrayLiteral("1"));
            clipboard->setMimeData(marked, mode);
            if (mode == QClipboard::Clipboard) {
                ForgetCopiedPasswordLater(marked);
            }
        });
}

void SetFieldText(QLineEdit* field, const std::string& ansi) {
    const QString text = ToDisplay(ansi);
    if (field->text() != text) {
        SetTextFromCode(field, text);
    }
}

std::string FieldText(const QLineEdit* field) {
    return FromDisplay(field->text());
}

} // namespace qt
