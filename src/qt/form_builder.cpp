#include "qt/form_builder.h"

#include "forms/guard.h"
#include "qt/accessibility.h"
#include "qt/controls.h"
#include "qt/fonts_and_icon.h"
#include "qt/kept_text.h"
#include "qt/primary_selection.h"
#include "qt/task_bar.h"
#include "qt/window_placement.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <cassert>

namespace qt {
namespace {

// A panel's labels sit inside its sunken client edge.
constexpr int kClientEdge = 2;

QFrame* AddPanel(QWidget* parent, const forms::Control& control) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromStdString(control.name));
    panel->setGeometry(control.left, control.top, control.width, control.height);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(kClientEdge);
    panel->setAutoFillBackground(true);
    // The white is fixed, so the text on it is too: black, whatever the
    // theme's text colour (pale under a dark theme).
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(white);
    panel->setFocusPolicy(Qt::NoFocus);
    panel->setAttribute(Qt::WA_NoMousePropagation);
    return panel;
}

// Both fonts other than the plain one need a second measurement: AddLabel sizes the label to its
// text in the font it has at creation, so a later font change would leave that width out of date.
QWidget* AddLabelControl(QWidget* parent, const forms::Control& c, int left, int top) {
    const QString caption = ToDisplay(c.caption);
    if (c.font == forms::Font::Heading) {
        return AddHeading(parent, c.name.c_str(), caption, left, top, c.height);
    }
    QLabel* label = AddLabel(parent, c.name.c_str(), caption, left, top, c.height);
    if (c.font == forms::Font::Underlined) {
        QFont font = label->font();
        font.setUnderline(true);
        label->setFont(font);
        label->resize(QFontMetrics(font).horizontalAdvance(caption), c.height);
    }
    return label;
}

QLineEdit* AddField(QWidget* parent, const forms::Control& c, int left, int top) {
    QLineEdit* field = AddEdit(parent, c.name.c_str(), left, top, c.width, c.height);
    if (c.secrecy.copiesPrivate) {
        KeepCopiesOutOfHistory(field);
        GiveUpSelectionWhenHidden(field);
    }
    if (c.secrecy.tipHidesCharacter) {
        KeepRefusalsPrivate(field);
    }
    return field;
}

QWidget* AddControl(QWidget* parent, const forms::Control& c, int left, int top) {
    const char* name = c.name.c_str();
    switch (c.kind) {
    case forms::Kind::Label:
        return AddLabelControl(parent, c, left, top);
    case forms::Kind::Picture:
        return AddPicture(parent, name, QRect(left, top, c.width, c.height),
                          forms::kPictureIconSize);
    case forms::Kind::Panel:
        return AddPanel(parent, c);
    case forms::Kind::Edit:
        return AddField(parent, c, left, top);
    case forms::Kind::CheckBox:
        return AddCheckBox(parent, name, ToDisplay(c.caption), left, top, c.width, c.height);
    case forms::Kind::Button:
        break;
    }
    return AddButton(parent, name, ToDisplay(c.caption), left, top, c.width, c.height);
}

// A pointer move over the watched widget runs the (guarded) handler; the move goes
// on as before.
class PointerMoves final : public QObject {
public:
    PointerMoves(QObject* parent, std::function<void()> handler)
        : QObject(parent), handler_(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseMove) {
            // Runs before the widget itself sees the move, since a filter is called ahead of the
            // watched object.
            handler_();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> handler_;
};

// findChild searches only below the root, at any depth, so the root's own name is compared first.
// The result is null when nothing bears the name.
QObject* FindTarget(QObject* root, const QString& name) {
    if (root->objectName() == name) {
        return root;
    }
    return root->findChild<QObject*>(name);
}

} // namespace

// Call it before the window is shown: setWindowFlags hides a visible window.
// Qt::CustomizeWindowHint turns off the default title bar hints, so the buttons are just those set
// here.
void BuildFrame(QWidget* window, const forms::Form& form) {
    window->setWindowTitle(ToDisplay(form.caption));
    window->setWindowIcon(MainIcon());
    // A single fixed border with a caption, the system menu and a close box.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    flags.setFlag(Qt::WindowMinimizeButtonHint, form.frame.minimiseBox);
    flags.setFlag(Qt::WindowMaximizeButtonHint, form.frame.maximiseBox);
    flags.setFlag(Qt::WindowStaysOnTopHint, form.frame.staysOnTop);
    window->setWindowFlags(flags);
}

// The caller keeps `shownBefore` for the life of the window. Only the first show centres it; a
// window hidden and shown again is not centred a second time.
void BeforeShowing(QWidget* window, const forms::Form& form, const QShowEvent* event,
                   bool& shownBefore) {
    // A window restored from minimised is shown again by the window system.
    if (!form.frame.taskBarEntry && !event->spontaneous()) {
        KeepOffTaskBar(window);
    }
    if (!shownBefore) {
        shownBefore = true;
        CentreOnScreen(window);
    }
}

std::vector<QWidget*> BuildControls(QWidget* client, const forms::Form& form) {
    std::vector<QWidget*> built;
    built.reserve(form.controls.size());
    QWidget* firstTabStop = nullptr;
    QWidget* previous = nullptr;
    for (const forms::Control& c : form.controls) {
        QWidget* parent = client;
        int edge = 0;
        if (!c.parent.empty()) {
            // The parent must stand earlier in the form than its children, because `built` holds
            // only the controls made so far and is indexed by form position.
            parent = built[static_cast<size_t>(forms::ControlIndex(form, c.parent))];
            edge = kClientEdge;
        }
        // A child's position counts from inside the panel's edge: with left 8 and an edge of 2 it
        // is placed at 10. Without a parent the edge is 0.
        QWidget* control = AddControl(parent, c, c.left + edge, c.top + edge);
        // Links each focusable control to the one before it: for A, B, C the calls are (A, B),
        // then (B, C). Controls that take no focus are passed over without breaking the chain.
        if (control->focusPolicy() != Qt::NoFocus) {
            if (previous != nullptr) {
                QWidget::setTabOrder(previous, control);
            }
            previous = control;
            if (firstTabStop == nullptr) {
                firstTabStop = control;
            }
        }
        built.push_back(control);
    }
    NameControls(built, form);
    if (firstTabStop != nullptr) {
        // On a window not yet shown, Qt remembers this and gives the focus once the window becomes
        // active.
        firstTabStop->setFocus();
    }
    return built;
}

void BuildMenus(QMenuBar* bar, const forms::Form& form) {
    for (const forms::Menu& m : form.menus) {
        QMenu* menu = bar->addMenu(ToDisplay(m.caption));
        menu->setObjectName(QString::fromStdString(m.name));
        for (const forms::MenuItem& item : m.items) {
            // An empty caption stands for a separator. It is named like the other items.
            QAction* action = item.caption.empty() ? menu->addSeparator()
                                                   : menu->addAction(ToDisplay(item.caption));
            action->setObjectName(QString::fromStdString(item.name));
        }
    }
}

void BindEvent(QObject* root, const QString& target, forms::Event event,
               std::function<void()> handler) {
    QObject* object = FindTarget(root, target);
    assert(object != nullptr);
    // Every route below uses this wrapper, so no handler is called bare. The connections and the
    // filter each keep their own copy.
    const auto guarded = [handler = std::move(handler)] {
        forms::RunGuarded(handler);
    };
    switch (event) {
    // Runs at once instead of being connected, so whatever the handler uses must already be built.
    case forms::Event::Create:
        guarded();
        return;
    case forms::Event::Click:
        // The check box must be tried before QAbstractButton, its base class: the later branch
        // would connect clicked, which setChecked from code does not emit. With `root` as context,
        // the connections end when it is destroyed.
        if (auto* action = qobject_cast<QAction*>(object)) {
            QObject::connect(action, &QAction::triggered, root, guarded);
        } else if (auto* box = qobject_cast<QCheckBox*>(object)) {
            // Every change of state, by the user or from code, is a click.
            QObject::connect(box, &QCheckBox::toggled, root, guarded);
        } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
            QObject::connect(button, &QAbstractButton::clicked, root, guarded);
        }
        return;
    case forms::Event::PointerMove:
        if (auto* widget = qobject_cast<QWidget*>(object)) {
            // Without tracking, Qt sends moves only while a mouse button is held. The filter is a
            // child of the widget and is deleted with it.
            widget->setMouseTracking(true);
            widget->installEventFilter(new PointerMoves(widget, guarded));
        }
        return;
    }
}

} // namespace qt
