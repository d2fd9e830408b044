#include "qt/copied_password.h"

#include "forms/copied_password.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QTimer>

namespace qt {
namespace {

struct CopiedPassword {
    // Qt deletes its data once the clipboard passes to anyone else.
    QPointer<const QMimeData> copy;
    QString text;
    QPointer<QTimer> timer;
};

CopiedPassword& Copied() {
    static CopiedPassword copied;
    return copied;
}

} // namespace

void ForgetCopiedPasswordLater(const QMimeData* copy) {
    CopiedPassword& copied = Copied();
    copied.copy = copy;
    copied.text = copy->text();
    if (copied.timer == nullptr) {
        copied.timer = new QTimer(QCoreApplication::instance());
        copied.timer->setSingleShot(true);
        QObject::connect(copied.timer, &QTimer::timeout, copied.timer, ForgetCopiedPassword);
    }
    // A new copy has the whole delay again.
    copied.timer->start(forms::CopiedPasswordLifetime());
}

void ForgetCopiedPassword() {
    CopiedPassword& copied = Copied();
    if (copied.timer != nullptr) {
        copied.timer->stop();
    }
    if (copied.copy == nullptr) {
        copied.text.clear();
        return;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    // On X, Qt asks the server who owns the clipboard before it answers
    // with its own data, so this is still our copy. Qt's clear alone would
    // give up another program's clipboard too. The clear is stamped with
    // the time of the last event handled, before that answer; X ignores it
    // should another program take the clipboard over in between.
    const QMimeData* current = clipboard->mimeData(QClipboard::Clipboard);
    if (current == copied.copy && current->text() == copied.text) {
        clipboard->clear(QClipboard::Clipboard);
        // One more round trip sends the clear before a way out ends the
        // process at once.
        clipboard->mimeData(QClipboard::Clipboard);
    }
    copied.copy = nullptr;
    copied.text.clear();
}

} // namespace qt
