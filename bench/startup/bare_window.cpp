// The floor for Quillet's start-up: a bare Qt main window with the same frame
// (title, icon, border), client size and menu bar (menus, font) as Quillet's,
// and nothing in it.
#include "floor_menus.h"
#include "qt/fonts_and_icon.h"

#include <QApplication>
#include <QLayout>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    qt::InstallFontSubstitutes();
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quillet"));
    window.setWindowIcon(qt::MainIcon());
    window.setFont(qt::DesignFont());
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint);
    auto* background = new QWidget(&window);
    background->setFixedSize(534, 279);
    window.setCentralWidget(background);
    window.layout()->setSizeConstraint(QLayout::SetFixedSize);

    AddFloorMenus(window);

    window.show();
    return QApplication::exec();
}
