#include "qt/help_window.h"

#include "qt/controls.h"
#include "qt/fonts_and_icon.h"
#include "qt/form_builder.h"
#include "qt/task_bar.h"
#include "qt/window_placement.h"

#include <QShowEvent>

namespace qt {

THelp* Help = nullptr;

THelp::THelp(QWidget* parent) : QWidget(parent) {
    Help = this;
    const forms::Form& form = forms::HelpForm();
    setWindowTitle(ToDisplay(form.caption));
    setWindowIcon(MainIcon());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);
    // Closing it only hides it; the program ends with the main window alone.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFont(DesignFont());
    setFixedSize(form.clientWidth, form.clientHeight);
    BuildControls(this, form);
    Bind(this, static_cast<forms::FormWindow&>(*this), forms::HelpBindings());
}

THelp::~THelp() {
    if (Help == this) {
        Help = nullptr;
    }
}

void THelp::HideForm() {
    hide();
}
void THelp::ShowForm() {
    ShowHelp();
}
void THelp::CloseForm() {
    hide();
}
void THelp::showEvent(QShowEvent* event) {
    // A window restored from minimised is shown again by the window system.
    if (!event->spontaneous()) {
        KeepOffTaskBar(this);
    }
    if (!shownBefore_) {
        shownBefore_ = true;
        CentreOnScreen(this);
    }
    QWidget::showEvent(event);
}

void ShowHelp() {
    if (Help == nullptr) {
        return;
    }
    // A minimised help window comes back too: showing means in view.
    Help->setWindowState(Help->windowState() & ~Qt::WindowMinimized);
    Help->show();
    Help->raise();
    Help->activateWindow();
}

} // namespace qt
