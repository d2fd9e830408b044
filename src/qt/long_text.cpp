#include "qt/long_text.h"

#include "qt/kept_text.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStyleHints>
#include <algorithm>

namespace qt {
namespace {

// A repaint costs about a millisecond per 10,000 characters; past this the
// blink alone keeps the processor measurably busy.
constexpr qsizetype kSteadyCaretLength = 4096;

int NormalFlashTime() {
    static const int normal = QGuiApplication::styleHints()->cursorFlashTime();
    return normal;
}

// Only the field with the focus blinks, and it reads the flash time as the
// focus arrives and whenever the time changes.
void BlinkFor(const QLineEdit* field) {
    QGuiApplication::styleHints()->setCursorFlashTime(
        field->text().size() > kSteadyCaretLength ? 0 : NormalFlashTime());
}

// Inserts `text` cut to the room left, as Qt's own insertion cuts it, when
// it does not fit; Qt would copy it once per character inserted. Returns
// false, inserting nothing, when it fits: Qt's own paste does that well.
bool InsertCutToFit(QLineEdit* field, QString text) {
    const qsizetype room =
        field->maxLength() - (field->text().size() - field->selectedText().size());
    if (text.size() <= room) {
        return false;
    }
    // What the record file cannot keep refuses the paste whole, also past
    // the cut.
    if (RefusesInsertion(field, text)) {
        return true;
    }
    text.truncate(std::max<qsizetype>(room, 0));
    field->insert(text);
    return true;
}

// Qt names the menu's actions only from 6.5 on; before, its caption tells.
QAction* PasteAction(const QMenu* menu) {
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-paste") ||
            action->text().startsWith(QLineEdit::tr("&Paste"))) {
            return action;
        }
    }
    return nullptr;
}

class LongTextGuard final : public QObject {
public:
    explicit LongTextGuard(QLineEdit* field) : QObject(field), field_(field) {
        NormalFlashTime();
        connect(field, &QLineEdit::textChanged, this, [this] {
            if (field_->hasFocus()) {
                BlinkFor(field_);
            }
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != field_) {
            return QObject::eventFilter(watched, event);
        }
        QClipboard* clipboard = QGuiApplication::clipboard();
        switch (event->type()) {
        case QEvent::FocusIn:
            // Before the field starts its blink.
            BlinkFor(field_);
            break;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->matches(QKeySequence::Paste)) {
                // Ctrl+Shift+Insert pastes the selection on X.
                const bool selection =
                    clipboard->supportsSelection() && key->key() == Qt::Key_Insert &&
                    key->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
                if (InsertCutToFit(field_, clipboard->text(selection ? QClipboard::Selection
                                                                     : QClipboard::Clipboard))) {
                    return true;
                }
            }
            break;
        }
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
                clipboard->supportsSelection()) {
                const QString text = clipboard->text(QClipboard::Selection);
                const qsizetype kept = field_->text().size() - field_->selectedText().size();
                if (text.size() > field_->maxLength() - kept) {
                    // The middle button pastes in place of the selection.
                    field_->deselect();
                    InsertCutToFit(field_, text);
                    return true;
                }
            }
            break;
        case QEvent::ContextMenu:
            ShowContextMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Qt's own menu, as its line edit shows it, with its Paste cut to fit.
    void ShowContextMenu(QPoint where) {
        QMenu* menu = field_->createStandardContextMenu();
        if (QAction* paste = PasteAction(menu)) {
            // Qt 6.4 makes the menu's connection by name, which a
            // disconnect by member function misses: the paste would run
            // twice. Every connection of the action to the field goes.
            disconnect(paste, nullptr, field_, nullptr);
            // Queued: by then the menu is closed, and its closing no longer
            // takes away the tip of a refused paste.
            connect(
                paste, &QAction::triggered, field_,
                [field = field_] {
                    if (!InsertCutToFit(field, QGuiApplication::clipboard()->text())) {
                        field->paste();
                    }
                },
                Qt::QueuedConnection);
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(where);
    }

    QLineEdit* field_;
};

} // namespace

void KeepLongTextsCheap(QLineEdit* field) {
    field->installEventFilter(new LongTextGuard(field));
}

} // namespace qt
