/*
 * Builds a fixed-size, stay-on-top window of labels that explains the program and its fields, with
 * an OK button that hides it. The constructor publishes the window through the global `Help` and
 * the destructor withdraws it; outside that span ShowHelp does nothing. Hiding keeps the object
 * alive, so the next ShowHelp brings the same window back, where the user left it.
 */
#include "ui/help_window.h"

#include "platform/guard.h"
#include "ui/accessibility.h"
#include "ui/controls.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

namespace ui {

THelp* Help = nullptr;

namespace {

constexpr int kClientWidth = 481;
constexpr int kClientHeight = 248;
// The panel's labels sit inside its sunken client edge.
constexpr int kClientEdge = 2;

// Changes a copy of the label's font and sets it back; the label keeps its old width.
void Underline(QLabel* label) {
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
}

} // namespace

THelp::THelp(QWidget* parent) : QWidget(parent) {
    Help = this;
    setWindowTitle(QStringLiteral("Help"));
    setWindowIcon(MainIcon());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);
    // Closing it only hides it; the program ends with the main window alone.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Must come before the labels: AddLabel measures its text in the font that a new label
    // inherits from its parent.
    setFont(DesignFont());
    setFixedSize(kClientWidth, kClientHeight);

    // Created in tab order: OK first, then the panel, which takes no focus.
    auto* ok = AddButton(this, "Button1", QStringLiteral("OK"), 144, 216, 75, 25);

    AddPicture(this, "Image1", 8, 8);
    AddLabel(this, "Label20", QStringLiteral("Quillet v. 1.0"), 80, 8, 13);

    // Made without Place, so name, geometry and mouse attribute are set by hand. The three lines
    // start at 2, 18 and 34, and the last ends at 34 + 13 = 47, just inside the lower edge of the
    // 49-pixel panel.
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(8, 48, 465, 49);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(kClientEdge);
    // Without this the panel would let its parent's background show through instead of the white
    // set below.
    panel->setAutoFillBackground(true);
    // The white is fixed, so the text on it is too: black, whatever the
    // theme's text colour (pale under a dark theme).
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(white);
    panel->setFocusPolicy(Qt::NoFocus);
    panel->setAttribute(Qt::WA_NoMousePropagation);
    AddLabel(panel, "Label10",
             QStringLiteral("Store: BBS, Online Service, and WWW passwords in your Quillet!"),
             kClientEdge + 0, kClientEdge + 0, 13);
    AddLabel(panel, "Label8",
             QStringLiteral("Quillet is a place to store all of your Internet passwords so that "
                            "you don't need to "),
             kClientEdge + 0, kClientEdge + 16, 13);
    AddLabel(panel, "Label19", QStringLiteral("remember them.  Just look them up!"),
             kClientEdge + 0, kClientEdge + 32, 13);

    AddHeading(this, "Label21", QStringLiteral("Field Descriptions for Quillet"), 8, 104);

    AddLabel(this, "Label23", QStringLiteral(":"), 310, 108, 13);

    // Rows are 16 pixels apart and 13 high. The last ends at 192 + 13 = 205, above the OK button
    // at 216; a sixth row at 208 would run into it.
    const struct {
        const char* nameName;
        const char* name;
        const char* descriptionName;
        const char* description;
        int top;
    } fields[] = {
        {"Label9", "SERVICE:", "Label1",
         "What online service, or networks that you have accounts with.", 128},
        {"Label11", "LOGIN NAME:", "Label3",
         "Your login name/user name describing who you are to that service.", 144},
        {"Label12", "PASSWORD:", "Label4", "Your password for that service.", 160},
        {"Label13", "WORK, HOME, SCHOOL: ", "Label5",
         "Whether you primarily use the service at work, home or school.", 176},
        {"Label14", "MASK PASSWORDS:", "Label6",
         "Protects password fields from on-lookers by using an asterisk mask.", 192},
    };
    for (const auto& field : fields) {
        QLabel* name =
            AddLabel(this, field.nameName, QString::fromLatin1(field.name), 8, field.top, 13);
        Underline(name);
        // AddLabel sized the label for the plain font, so it is measured again in the underlined
        // one.
        name->resize(QFontMetrics(name->font()).horizontalAdvance(name->text()), 13);
        AddLabel(this, field.descriptionName, QString::fromLatin1(field.description), 144,
                 field.top, 13);
    }

    NameHelpWindowControls(this);
    // The window is still hidden: Qt remembers the choice and gives OK the focus once the window
    // is active.
    ok->setFocus();
    connect(ok, &QPushButton::clicked, this,
            [this] { platform::RunGuarded([this] { Button1Click(); }); });
}

THelp::~THelp() {
    // A window created later may have taken the pointer over; that one must stay.
    if (Help == this) {
        Help = nullptr;
    }
}

void THelp::Button1Click() {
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
    // For a window already in view show() changes nothing, so the next two calls bring it forward.
    Help->show();
    Help->raise();
    Help->activateWindow();
}

} // namespace ui
