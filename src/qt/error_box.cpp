#include "qt/error_box.h"

#include "forms/texts.h"
#include "qt/controls.h"
#include "qt/help_window.h"
#include "qt/main_window.h"
#include "qt/window_owner.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

namespace qt {

void ShowErrorBox(const std::string& message) {
    // A window that holds the pointer would keep it from the box.
    if (QWidget* grabber = QWidget::mouseGrabber()) {
        grabber->releaseMouse();
    }
    const QPointer<QWidget> active = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Critical, ToDisplay(forms::kApplicationTitle),
                    ToDisplay(forms::ErrorBoxText(message)), QMessageBox::Ok);
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText);
    // Above every window of the program, the help window (which stays on
    // top) included: a box hidden under it would leave the program looking
    // hung, since nothing else takes input while the box is up.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // Wayland has no such hint: there the box stays above as the child of
    // the topmost window of the program, the help window while it is shown.
    OwnOnWayland(&box, Help != nullptr && Help->isVisible() ? static_cast<QWidget*>(Help)
                                                            : static_cast<QWidget*>(Password));
    box.exec();
    if (active != nullptr && active->isVisible()) {
        active->activateWindow();
    }
}

} // namespace qt
