#include "qt/behaviour_filters.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QShortcutEvent>

namespace qt {
namespace {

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

} // namespace

void TypeNothingForAlt(QWidget* edit) {
    edit->installEventFilter(new AltTypesNothing(edit));
}

void ClickAtOnceOnAccessKey(QAbstractButton* button) {
    button->installEventFilter(new ClickAtOnce(button));
}

} // namespace qt
