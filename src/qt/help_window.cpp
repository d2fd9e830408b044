#include "qt/help_window.h"

#include "qt/controls.h"
#include "qt/fonts_and_icon.h"
#include "qt/form_builder.h"
#include "qt/main_window.h"
#include "qt/window_owner.h"

#include <QShowEvent>

namespace qt {

THelp* Help = nullptr;

THelp::THelp(QWidget* parent) : QWidget(parent) {
    Help = this;
    const forms::Form& form = forms::HelpForm();
    BuildFrame(this, form);
    // Closing it only hides it; the program ends with the main window alone.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFont(DesignFont());
    setFixedSize(form.clientWidth, form.clientHeight);
}

void THelp::BuildControlsOnce() {
    if (built_) {
        return;
    }
    built_ = true;
    BuildControls(this, forms::HelpForm());
    Bind(this, static_cast<forms::FormWindow&>(*this), forms::HelpBindings());
}

void THelp::setVisible(bool visible) {
    // Children made after a widget is shown stay hidden: built first.
    if (visible) {
        BuildControlsOnce();
        // Above the main window on Wayland, and no task-bar entry of its own.
        OwnOnWayland(this, Password);
    }
    QWidget::setVisible(visible);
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
    BeforeShowing(this, forms::HelpForm(), event, shownBefore_);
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
