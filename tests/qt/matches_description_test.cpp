// Each control of both windows as the description in forms/ has it: kind,
// place, size, caption, font, tab stop and accessible name.
#include "form_rows.h"
#include "forms/guard.h"
#include "qt/controls.h"
#include "qt/help_window.h"
#include "qt/main_window.h"
#include "temp_dir.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace {

// The static pointers are filled once and read by every row, so a row must not move, edit or
// retitle a control: later rows would see the change.
class WindowMatchesDescription : public ::testing::TestWithParam<FormRow> {
protected:
    // The windows are only looked at: one pair serves every row.
    static void SetUpTestSuite() {
        // Made before the windows and deleted after them, so the directory lasts as long as they
        // do.
        dir = new TempWorkDir;
        forms::SetErrorReporter([](const std::string&) {});
        password = new qt::TPassword;
        password->show();
        help = new qt::THelp;
        // Its controls come with its first showing, which these rows do not need.
        help->BuildControlsOnce();
        // Runs what showing and building have queued, so that geometry and fonts are read after
        // those events have been handled.
        QApplication::processEvents();
    }
    static void TearDownTestSuite() {
        delete help;
        delete password;
        forms::SetErrorReporter(nullptr);
        delete dir;
    }
    // Forms are told apart by address: a row must point at the very object HelpForm() returns, as
    // a copy would be taken for the main form.
    static QWidget* Window(const forms::Form& form) {
        return &form == &forms::HelpForm() ? static_cast<QWidget*>(help) : password;
    }
    // Controls without a named parent sit on the central widget in the main window, but directly
    // on the help window.
    static QWidget* Client(const forms::Form& form) {
        return &form == &forms::HelpForm() ? static_cast<QWidget*>(help)
                                           : password->centralWidget();
    }

    static inline TempWorkDir* dir = nullptr;
    static inline qt::TPassword* password = nullptr;
    static inline qt::THelp* help = nullptr;
};

// QLabel derives from QFrame, so a panel must be a frame and not a label. Labels and pictures are
// both QLabel and differ only by a pixmap.
bool IsKind(QWidget* widget, forms::Kind kind) {
    auto* label = qobject_cast<QLabel*>(widget);
    switch (kind) {
    case forms::Kind::Label:
        return label != nullptr && label->pixmap().isNull();
    case forms::Kind::Picture:
        return label != nullptr && !label->pixmap().isNull();
    case forms::Kind::Panel:
        return label == nullptr && qobject_cast<QFrame*>(widget) != nullptr;
    case forms::Kind::Edit:
        return qobject_cast<QLineEdit*>(widget) != nullptr;
    case forms::Kind::CheckBox:
        return qobject_cast<QCheckBox*>(widget) != nullptr;
    case forms::Kind::Button:
        return qobject_cast<QPushButton*>(widget) != nullptr;
    }
    return false;
}

TEST_P(WindowMatchesDescription, Control) {
    const forms::Form& form = *GetParam().form;
    const forms::Control& want = *GetParam().control;
    // The search goes through all levels, so a control inside a panel is found as well.
    auto* control = Window(form)->findChild<QWidget*>(QString::fromStdString(want.name));
    ASSERT_NE(control, nullptr) << "no control named " << want.name;
    EXPECT_TRUE(IsKind(control, want.kind));

    QWidget* parent = Client(form);
    QPoint origin(0, 0);
    if (!want.parent.empty()) {
        parent = Window(form)->findChild<QWidget*>(QString::fromStdString(want.parent));
        ASSERT_NE(parent, nullptr);
        // A described position counts from inside the parent's frame, Qt's geometry from its outer
        // corner. With a one-pixel frame, a described left of 8 is x 9 in Qt.
        origin = parent->contentsRect().topLeft();
    }
    EXPECT_EQ(control->parentWidget(), parent);
    const QRect g = control->geometry();
    EXPECT_EQ(g.topLeft() - origin, QPoint(want.left, want.top));
    EXPECT_EQ(g.height(), want.height);
    EXPECT_LE(g.right(), parent->contentsRect().right()) << "runs past its parent";

    // Stays empty for edits, panels and pictures, so their described caption must be empty too.
    QString text;
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        text = button->text();
    }
    auto* label = qobject_cast<QLabel*>(control);
    if (want.kind == forms::Kind::Label) {
        text = label->text();
        // Sized to its text; only a font of the designed metrics meets the
        // designed width.
        EXPECT_EQ(g.width(), QFontMetrics(label->font()).horizontalAdvance(text));
        if (want.width != forms::kFitsText) {
            // The tolerance is a twentieth, rounded down, plus one: a designed width of 60 accepts
            // 56 to 64.
            EXPECT_NEAR(g.width(), want.width, want.width / 20 + 1) << "font metrics";
        }
    } else {
        EXPECT_EQ(g.width(), want.width);
    }
    EXPECT_EQ(text, qt::ToDisplay(want.caption));

    // QFontInfo tells which font was really matched, so a missing family fails here although the
    // control asked for the right one.
    const QFontInfo font(control->font());
    const bool heading = want.font == forms::Font::Heading;
    EXPECT_EQ(font.family(), heading ? "Liberation Sans" : "FreeSans");
    EXPECT_EQ(font.pixelSize(), heading ? 16 : 11);
    EXPECT_EQ(font.bold(), heading);
    EXPECT_EQ(font.underline(), want.font == forms::Font::Underlined);

    // Only the tab bit counts; a control that takes focus by click alone is no tab stop.
    EXPECT_EQ((control->focusPolicy() & Qt::TabFocus) != 0, TakesFocus(want.kind));
    if (!want.accessibleName.empty()) {
        EXPECT_EQ(control->accessibleName(), qt::ToDisplay(want.accessibleName));
    }
    if (!want.accessibleDescription.empty()) {
        EXPECT_EQ(control->accessibleDescription(), qt::ToDisplay(want.accessibleDescription));
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, WindowMatchesDescription, ::testing::ValuesIn(AllFormRows()),
                         FormRowName);

} // namespace
