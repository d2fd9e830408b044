#include "qt/primary_selection.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <algorithm>

namespace qt {
namespace {

// What MaskPasswordFields leaves in a field, or an emptied field: nothing
// of a password shows any more.
bool ShowsNoText(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == u'*'; });
}

// Follows the field's own offers on the primary selection, and gives up the
// last one when the field hides its text.
class SelectionFollower final : public QObject {
public:
    explicit SelectionFollower(QLineEdit* field) : QObject(field), field_(field) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        connect(clipboard, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
            if (mode == QClipboard::Selection) {
                NoteOffer();
            }
        });
        connect(field, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (ShowsNoText(text)) {
                GiveUp();
            }
        });
    }

private:
    // The field's own offer is the plain QMimeData that Qt sets (another
    // program's comes as the platform's own subclass), of the field's
    // selected text. The secret mark replaces it with another such object,
    // which is noted in turn.
    void NoteOffer() {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Selection);
        if (data != nullptr && data->metaObject() == &QMimeData::staticMetaObject &&
            field_->hasSelectedText() && data->text() == field_->selectedText()) {
            offer_ = data;
        }
    }

    void GiveUp() {
        if (offer_ == nullptr) {
            return;
        }
        QClipboard* clipboard = QGuiApplication::clipboard();
        // Qt asks the X server who owns the selection before it answers
        // with its own data, so this is still our offer, not one that
        // another program has taken over meanwhile (Qt's clear alone would
        // give up theirs). The give-up is stamped with the time of the last
        // event handled, before that answer; X ignores it should another
        // program take the selection over in between.
        if (clipboard->mimeData(QClipboard::Selection) == offer_) {
            clipboard->clear(QClipboard::Selection);
        }
        offer_ = nullptr;
    }

    QLineEdit* field_;
    // Qt deletes its data once the selection passes to anyone else.
    QPointer<const QMimeData> offer_;
};

} // namespace

void GiveUpSelectionWhenHidden(QLineEdit* field) {
    if (QGuiApplication::clipboard()->supportsSelection()) {
        new SelectionFollower(field);
    }
}

} // namespace qt
