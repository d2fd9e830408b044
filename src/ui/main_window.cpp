/*
 * Builds the main window, a grid of six rows with a mask box, buttons and a menu, and turns its
 * events into calls to the handlers in `forms`. The entry-table methods read and write the
 * controls directly, so there is no second copy of the data to keep in step. User actions and
 * mouse moves pass through platform::RunGuarded on their way to a handler, which gets this window
 * back as its table, its form or both. Controls are created first and found again by object name
 * when the handlers are connected, so names and order of construction matter.
 */
#include "ui/main_window.h"

#include "platform/guard.h"
#include "forms/commands.h"
#include "ui/accessibility.h"
#include "ui/controls.h"
#include "ui/help_window.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <cassert>

namespace ui {

TPassword* Password = nullptr;

namespace {

constexpr int kClientWidth = 534;
constexpr int kClientHeight = 279;
// Rows are 24 pixels apart; a field is 21 high, which leaves a gap of 3.
constexpr int kRowTops[] = {56, 80, 104, 128, 152, 176};

// Rows count from 1: RowTop(1) is 56 and RowTop(6) is 176. The row is not checked here.
int RowTop(int row) {
    return kRowTops[row - 1];
}

std::string RowName(const char* stem, int row) {
    return stem + std::to_string(row);
}

// Connects a signal to a handler that runs inside the guard.
template <typename Sender, typename Signal>
void Guard(Sender* sender, Signal signal, QObject* context, std::function<void()> handler) {
    // The lambda takes no arguments, so Qt drops the bool that clicked, triggered and toggled
    // carry. The connection ends when `context` is destroyed.
    QObject::connect(sender, signal, context,
                     [handler = std::move(handler)] { platform::RunGuarded(handler); });
}

} // namespace

// Maps row 1 to index 0, and serves const and non-const methods alike because Row is deduced with
// its constness. The definition must stand above its first use, since the return type comes from
// the body. The assert is gone in builds with NDEBUG.
template <typename Row> auto& TPassword::At(Row& rows, int row) {
    assert(row >= store::kFirstRow && row <= store::kLastRow);
    return rows[static_cast<size_t>(row - store::kFirstRow)];
}

// The order matters: ConnectHandlers looks up actions and buttons that the two Build methods name,
// and FormCreate comes last, so that a change it makes to the mask box already reaches
// EncryptClick.
TPassword::TPassword(QWidget* parent) : QMainWindow(parent) {
    Password = this;
    BuildLayout();
    BuildMenu();
    NameMainWindowControls(this);
    ConnectHandlers();
    platform::RunGuarded([this] { FormCreate(); });
}

TPassword::~TPassword() {
    if (Password == this) {
        Password = nullptr;
    }
}

void TPassword::BuildLayout() {
    setWindowTitle(QStringLiteral("Quillet"));
    setWindowIcon(MainIcon());
    // A single fixed border with the system menu and a minimise box; no maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // Set before any control exists, because AddLabel sizes a label by the font it inherits.
    setFont(DesignFont());

    background_ = new QWidget(this);
    background_->setObjectName(QStringLiteral("Password"));
    background_->setFixedSize(kClientWidth, kClientHeight);
    // With tracking on, moves arrive even while no mouse button is down; the filter passes them to
    // FormMouseMove.
    background_->setMouseTracking(true);
    background_->installEventFilter(this);
    setCentralWidget(background_);
    // The window takes the size its layout asks for, the background plus the menu bar, and cannot
    // be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    AddHeading(background_, "Label1", QStringLiteral("Welcome to the Quillet!"), 24, 16);

    AddLabel(background_, "Label4", QStringLiteral("Service:"), 24, 40, 13);
    AddLabel(background_, "Label2", QStringLiteral("Login Name:"), 152, 40, 13);
    AddLabel(background_, "Label3", QStringLiteral("Password:"), 280, 40, 13);
    AddLabel(background_, "Label5", QStringLiteral("Work"), 408, 40, 13);
    AddLabel(background_, "Label6", QStringLiteral("Home"), 448, 40, 13);
    AddLabel(background_, "Label7", QStringLiteral("School"), 488, 40, 13);
    AddPicture(background_, "Image1", 336, 0);

    // Created in tab order: the grid row by row, then the commands.
    for (int row = store::kFirstRow; row <= store::kLastRow; ++row) {
        const int top = RowTop(row);
        // The temporary name lives until the end of the statement, long enough for Place to copy
        // it into a QString.
        At(services_, row) =
            AddEdit(background_, RowName("Service", row).c_str(), 24, top, 121, 21);
        At(names_, row) = AddEdit(background_, RowName("Name", row).c_str(), 152, top, 121, 21);
        QLineEdit* password =
            AddEdit(background_, RowName("Password", row).c_str(), 280, top, 121, 21);
        // Tracking and the filter together let eventFilter see the pointer over this field without
        // a button pressed.
        password->setMouseTracking(true);
        KeepCopiesOutOfHistory(password);
        password->installEventFilter(this);
        At(passwords_, row) = password;
        const std::string work = RowName("Workbox", row);
        const std::string home = RowName("Homebox", row);
        // Row 1's School box is named with a capital B; its caption is not.
        const std::string schoolCaption = RowName("Schoolbox", row);
        const std::string school = row == 1 ? "SchoolBox1" : schoolCaption;
        // The boxes are 17 pixels wide, too narrow for their captions; the column headings tell
        // the user what they mean.
        At(workBoxes_, row) =
            AddCheckBox(background_, work.c_str(), QString::fromStdString(work), 416, top, 17, 17);
        At(homeBoxes_, row) =
            AddCheckBox(background_, home.c_str(), QString::fromStdString(home), 456, top, 17, 17);
        At(schoolBoxes_, row) = AddCheckBox(
            background_, school.c_str(), QString::fromStdString(schoolCaption), 496, top, 17, 17);
    }
    encrypt_ =
        AddCheckBox(background_, "Encrypt", QStringLiteral("&Mask Passwords"), 152, 208, 113, 17);
    // The pointers are not kept: ConnectHandlers finds these buttons by the names given here.
    AddButton(background_, "SaveandExit", QStringLiteral("Save and Exit"), 104, 240, 75, 25);
    AddButton(background_, "QuitButton", QStringLiteral("Cancel"), 184, 240, 75, 25);
    AddButton(background_, "HelpButton", QStringLiteral("Help"), 264, 240, 75, 25);
    AddButton(background_, "ClearAllFieldsButton", QStringLiteral("&Clear All Fields"), 416, 208,
              89, 25);

    // Qt lists children in order of creation, so the chain runs Service1, Name1, Password1,
    // Workbox1, Homebox1, SchoolBox1, Service2 and so on. Labels take no focus and are skipped. A
    // control created out of turn would change the tab order.
    QWidget* previous = nullptr;
    for (QWidget* control : background_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control->focusPolicy() == Qt::NoFocus) {
            continue;
        }
        if (previous != nullptr) {
            setTabOrder(previous, control);
        }
        previous = control;
    }
    At(services_, 1)->setFocus();
}

void TPassword::BuildMenu() {
    // menuBar() creates the bar on its first call. The menus own their actions, which
    // ConnectHandlers later finds by name.
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    file->addAction(QStringLiteral("&Save"))->setObjectName(QStringLiteral("Save1"));
    file->addSeparator()->setObjectName(QStringLiteral("N1"));
    file->addAction(QStringLiteral("&Exit"))->setObjectName(QStringLiteral("Exit1"));
    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    help->addAction(QStringLiteral("&About"))->setObjectName(QStringLiteral("About1"));
}

// Names must match those set in BuildLayout and BuildMenu exactly: a failed lookup gives a null
// sender, and that command would stay unconnected.
void TPassword::ConnectHandlers() {
    const auto action = [this](const char* name) {
        return findChild<QAction*>(QString::fromLatin1(name));
    };
    const auto button = [this](const char* name) {
        return findChild<QPushButton*>(QString::fromLatin1(name));
    };
    Guard(action("Save1"), &QAction::triggered, this, [this] { Save1Click(); });
    // File > Exit and the Cancel button share one handler.
    Guard(action("Exit1"), &QAction::triggered, this, [this] { QuitButtonClick(); });
    Guard(action("About1"), &QAction::triggered, this, [this] { About1Click(); });
    Guard(button("SaveandExit"), &QPushButton::clicked, this, [this] { SaveandExitClick(); });
    Guard(button("QuitButton"), &QPushButton::clicked, this, [this] { QuitButtonClick(); });
    Guard(button("HelpButton"), &QPushButton::clicked, this, [this] { HelpButtonClick(); });
    Guard(button("ClearAllFieldsButton"), &QPushButton::clicked, this,
          [this] { ClearAllFieldsButtonClick(); });
    // Every change of state, by the user or from code, is a click, run at once.
    Guard(encrypt_, &QCheckBox::toggled, this, [this] { EncryptClick(); });
}

// Watches the background and the six password fields. Moves are observed, not consumed: the base
// class's answer is returned, so a field still handles the move itself, as when text is selected
// by dragging.
bool TPassword::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        if (watched == background_) {
            platform::RunGuarded([this] { FormMouseMove(); });
        } else {
            for (int row = store::kFirstRow; row <= store::kLastRow; ++row) {
                if (watched == At(passwords_, row)) {
                    platform::RunGuarded([this, row] { PasswordMouseMove(row); });
                }
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TPassword::showEvent(QShowEvent* event) {
    // Centred at the first show alone, so ShowForm after HideForm leaves the window where the user
    // put it.
    if (!shownBefore_) {
        shownBefore_ = true;
        CentreOnScreen(this);
    }
    QMainWindow::showEvent(event);
}

// --- cells ---------------------------------------------------------------

std::string TPassword::Service(int row) const {
    return FieldText(At(services_, row));
}
// SetFieldText skips a text that is already there, which keeps the cursor, selection and undo
// history that setText would reset.
void TPassword::SetService(int row, std::string text) {
    SetFieldText(At(services_, row), text);
}
std::string TPassword::LoginName(int row) const {
    return FieldText(At(names_, row));
}
void TPassword::SetLoginName(int row, std::string text) {
    SetFieldText(At(names_, row), text);
}
// This is the real text even while the field displays asterisks, since QLineEdit::text() ignores
// the echo mode.
std::string TPassword::PasswordText(int row) const {
    return FieldText(At(passwords_, row));
}
void TPassword::SetPasswordText(int row, std::string text) {
    SetFieldText(At(passwords_, row), text);
}

// The callers use the result unchecked, so a new Location needs its own case here.
QCheckBox* TPassword::LocationBox(int row, store::Location location) const {
    switch (location) {
    case store::Location::Work:
        return At(workBoxes_, row);
    case store::Location::Home:
        return At(homeBoxes_, row);
    case store::Location::School:
        return At(schoolBoxes_, row);
    }
    return nullptr;
}

bool TPassword::LocationFlag(int row, store::Location location) const {
    return LocationBox(row, location)->isChecked();
}

void TPassword::SetLocationFlag(int row, store::Location location, bool ticked) {
    LocationBox(row, location)->setChecked(ticked);
}

bool TPassword::MaskFlag() const {
    return encrypt_->isChecked();
}
// toggled fires on a real change alone: ticking a clear box runs EncryptClick before this returns,
// while setting the state it already has runs nothing.
void TPassword::SetMaskFlag(bool ticked) {
    encrypt_->setChecked(ticked);
}

// --- commands ------------------------------------------------------------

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

void TPassword::FormCreate() {
    forms::FormCreate(*this);
}

void TPassword::Save1Click() {
    forms::Save1Click(*this);
}

// Passed twice because this object is both the entry table and the form window.
void TPassword::SaveandExitClick() {
    forms::SaveandExitClick(*this, *this);
}

void TPassword::QuitButtonClick() {
    forms::QuitButtonClick(*this);
}

void TPassword::ClearAllFieldsButtonClick() {
    forms::ClearAllFieldsButtonClick(*this);
}

void TPassword::HelpButtonClick() {
    forms::HelpButtonClick(*this);
}

void TPassword::About1Click() {
    forms::About1Click(*this);
}

} // namespace ui
