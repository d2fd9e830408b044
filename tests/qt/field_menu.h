#pragma once

// A field's right-button menu, as a person opens it: the menu that is up
// and its Paste, or nullptr for either when there is none.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>

struct FieldMenu {
    QMenu* menu = nullptr;
    QAction* paste = nullptr;
};

inline FieldMenu OpenFieldMenu(QLineEdit* field) {
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5),
                                field->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(field, &menuEvent);
    FieldMenu opened;
    opened.menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (opened.menu != nullptr) {
        for (QAction* action : opened.menu->actions()) {
            if (action->text().startsWith(QLineEdit::tr("&Paste"))) {
                opened.paste = action;
            }
        }
    }
    return opened;
}
