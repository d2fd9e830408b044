// The fair floor for Quillet's start-up on Linux: the bare window's frame,
// menu bar and fonts (bare_window.cpp), holding the main window's widgets
// as the description in src/forms gives them (the same kinds, captions,
// places and fonts, in the same order), plain Qt widgets and nothing else:
// no names, handlers, accessible names, behaviour filters, record file or
// second window. What Quillet takes beyond this is its own.
#include "floor_menus.h"
#include "forms/form.h"
#include "qt/controls.h"
#include "qt/fonts_and_icon.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>

namespace {

QWidget* Plain(QWidget* parent, const forms::Control& c) {
    const QString caption = qt::ToDisplay(c.caption);
    switch (c.kind) {
    case forms::Kind::Label: {
        auto* label = new QLabel(caption, parent);
        label->setTextFormat(Qt::PlainText);
        if (c.font == forms::Font::Heading) {
            label->setFont(qt::HeadingFont());
        }
        // As wide as its text, as Quillet's labels are.
        label->setGeometry(c.left, c.top, QFontMetrics(label->font()).horizontalAdvance(caption),
                           c.height);
        return label;
    }
    case forms::Kind::Picture: {
        auto* picture = new QLabel(parent);
        picture->setPixmap(qt::MainIcon().pixmap(forms::kPictureIconSize, forms::kPictureIconSize));
        picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        picture->setGeometry(c.left, c.top, c.width, c.height);
        return picture;
    }
    case forms::Kind::Edit: {
        auto* edit = new QLineEdit(parent);
        edit->setGeometry(c.left, c.top, c.width, c.height);
        return edit;
    }
    case forms::Kind::CheckBox: {
        auto* box = new QCheckBox(caption, parent);
        box->setGeometry(c.left, c.top, c.width, c.height);
        return box;
    }
    case forms::Kind::Panel:
    case forms::Kind::Button:
        break;
    }
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(c.left, c.top, c.width, c.height);
    return button;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    qt::InstallFontSubstitutes();
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quillet"));
    window.setWindowIcon(qt::MainIcon());
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint);
    auto* background = new QWidget(&window);
    background->setFixedSize(534, 279);
    {
        // The cheapest way to give the widgets the design's font, as Quillet
        // gives it.
        const qt::DesignFontWhileBuilding designFont;
        window.setFont(qt::DesignFont());
        for (const forms::Control& c : forms::MainForm().controls) {
            Plain(background, c);
        }
    }
    window.setCentralWidget(background);
    window.layout()->setSizeConstraint(QLayout::SetFixedSize);

    AddFloorMenus(window);

    window.show();
    return QApplication::exec();
}
