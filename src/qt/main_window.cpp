#include "qt/main_window.h"

#include "platform/ansi_codec.h"
#include "qt/controls.h"
#include "qt/fonts_and_icon.h"
#include "qt/form_builder.h"
#include "qt/help_window.h"

#include <QCheckBox>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>

namespace qt {

TPassword* Password = nullptr;

TPassword::TPassword(QWidget* parent) : QMainWindow(parent) {
    Password = this;
    const forms::Form& form = forms::MainForm();
    BuildFrame(this, form);
    {
        // Over before the bindings, whose load may report in the error box.
        const DesignFontWhileBuilding designFont;
        // The window keeps the design font once the desktop's is back.
        setFont(DesignFont());
        auto* background = new QWidget(this);
        background->setObjectName(QString::fromStdString(form.name));
        background->setFixedSize(form.clientWidth, form.clientHeight);
        setCentralWidget(background);
        layout()->setSizeConstraint(QLayout::SetFixedSize);
        controls_ = BuildControls(background, form);
        menuBar()->setObjectName(QStringLiteral("MainMenu1"));
        BuildMenus(menuBar(), form);
    }
    KeepDesktopFont(menuBar());
    Bind(this, static_cast<forms::MainWindow&>(*this), forms::MainBindings());
}

TPassword::~TPassword() {
    if (Password == this) {
        Password = nullptr;
    }
}

void TPassword::showEvent(QShowEvent* event) {
    BeforeShowing(this, forms::MainForm(), event, shownBefore_);
    QMainWindow::showEvent(event);
}

std::string TPassword::ControlText(int index) const {
    return FieldText(static_cast<const QLineEdit*>(controls_[static_cast<size_t>(index)]));
}

void TPassword::SetControlText(int index, const std::string& text) {
    SetFieldText(static_cast<QLineEdit*>(controls_[static_cast<size_t>(index)]), text);
}

// The field's text is converted straight into the save's buffer: a copy
// of it taken first would be fresh memory as large as the text.
void TPassword::AppendControlText(int index, std::string& out) const {
    const QString text =
        static_cast<const QLineEdit*>(controls_[static_cast<size_t>(index)])->text();
    platform::AppendAsAnsi(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                               static_cast<size_t>(text.size())),
                           out);
}

// One byte per UTF-16 unit at most: a surrogate pair gives one.
size_t TPassword::ControlTextSizeBound(int index) const {
    return static_cast<size_t>(
        static_cast<const QLineEdit*>(controls_[static_cast<size_t>(index)])->text().size());
}

bool TPassword::ControlTicked(int index) const {
    return static_cast<const QCheckBox*>(controls_[static_cast<size_t>(index)])->isChecked();
}

void TPassword::SetControlTicked(int index, bool ticked) {
    static_cast<QCheckBox*>(controls_[static_cast<size_t>(index)])->setChecked(ticked);
}

void TPassword::HideForm() {
    hide();
}
void TPassword::ShowForm() {
    show();
}
void TPassword::CloseForm() {
    close();
}
void TPassword::ShowHelpForm() {
    ShowHelp();
}

} // namespace qt
