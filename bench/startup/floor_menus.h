#pragma once
// The menu bar both Qt floors share: Quillet's menus, in the desktop's font
// for menu bars, as Quillet's.
#include <QApplication>
#include <QFont>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

inline void AddFloorMenus(QMainWindow& window) {
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Save"));
    file->addSeparator();
    file->addAction(QStringLiteral("&Exit"));
    window.menuBar()->addMenu(QStringLiteral("&Help"))->addAction(QStringLiteral("&About"));
    QFont desktop = QApplication::font(window.menuBar());
    desktop.setResolveMask(QFont::AllPropertiesResolved);
    window.menuBar()->setFont(desktop);
}
