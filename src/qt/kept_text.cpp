#include "qt/kept_text.h"

#include "forms/texts.h"
#include "store/field_rules.h"

#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTimer>
#include <QToolTip>
#include <QValidator>
#include <QWindow>
#include <string_view>
#include <utility>

namespace qt {
namespace {

int cues = 0;

void ShowTip(QWidget* field, const QString& tip) {
    QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), tip, field);
}

// Qt takes a tip away when a window is activated. Just after a menu has
// closed (the field's own, whose Paste was refused), the window system has
// yet to give the field's window its activation back: the tip waits for it,
// or shows anyway if it never comes.
class TipWhenActive final : public QObject {
public:
    TipWhenActive(QWidget* field, QString tip)
        : QObject(field), field_(field), tip_(std::move(tip)) {
        field->window()->installEventFilter(this);
        QTimer::singleShot(kLongestWait, this, [this] { Show(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate) {
            watched->removeEventFilter(this);
            // After every window has heard of the activation.
            QTimer::singleShot(0, this, [this] { Show(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static constexpr int kLongestWait = 500;

    void Show() {
        ShowTip(field_, tip_);
        deleteLater();
    }

    QWidget* field_;
    QString tip_;
};

void ShowTipWhenActive(QWidget* field, const QString& tip) {
    QWindow* window = field->window()->windowHandle();
    if (window == nullptr || QGuiApplication::focusWindow() == window) {
        ShowTip(field, tip);
        return;
    }
    new TipWhenActive(field, tip);
}
constexpr const char* kSecretProperty = "quilletSecret";

QString TipFor(const QLineEdit* field, const store::Refusal& refusal) {
    return QString::fromStdU16String(
        forms::RefusalTip(refusal, field->property(kSecretProperty).toBool()));
}

// Borrows the string's own buffer: the view holds only while that string lives unchanged. Its size
// counts UTF-16 units.
std::u16string_view View(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())};
}

// Qt runs the validator on every change of the text, whatever made it; an
// edit it calls invalid is undone before anyone sees it.
class KeptTextValidator final : public QValidator {
public:
    explicit KeptTextValidator(QLineEdit* field) : QValidator(field), field_(field) {
        // The signal comes after the edit is accepted, so during validate held_ is still the text
        // before it.
        connect(field, &QLineEdit::textChanged, this,
                [this](const QString& text) { held_ = text; });
    }

    State validate(QString& input, int& /*position*/) const override {
        if (fromCode_ || input == held_) {
            return Acceptable;
        }
        if (const auto refusal = store::RefuseEdit(View(held_), View(input))) {
            CueRefusal(field_, TipFor(field_, *refusal));
            return Invalid;
        }
        return Acceptable;
    }

    // Whether `text` put in place of `length` characters at `position` must
    // be refused; cues it if so.
    bool Refuses(const QString& text, int position, int length = 0) const {
        QString after = held_;
        after.replace(position, length, text);
        if (const auto refusal = store::RefuseEdit(View(held_), View(after))) {
            CueRefusal(field_, TipFor(field_, *refusal));
            return true;
        }
        return false;
    }

    // Undo and redo go back to texts the field held, which need no check;
    // and Qt would apply them even when refused.
    template <typename Step> void FromCode(Step step) {
        // The earlier value is put back, not false, so that a nested call does not end the outer
        // one's exemption.
        const bool was = fromCode_;
        fromCode_ = true;
        step();
        fromCode_ = was;
    }

private:
    QLineEdit* field_;
    QString held_;
    bool fromCode_ = false;
};

KeptTextValidator* ValidatorOf(QLineEdit* field) {
    // Null when the field has no validator or one of another kind. Qt hands it out as const, but
    // FromCode changes its flag.
    return dynamic_cast<KeptTextValidator*>(const_cast<QValidator*>(field->validator()));
}

class KeptTextFilter final : public QObject {
public:
    explicit KeptTextFilter(QLineEdit* field) : QObject(field), field_(field) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        KeptTextValidator* validator = ValidatorOf(field_);
        if (watched != field_ || validator == nullptr) {
            return QObject::eventFilter(watched, event);
        }
        if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            const QString text = drop->mimeData()->text();
            // A move within the field adds nothing; the validator judges
            // the text it leaves.
            const bool ownMove = drop->source() == field_ && drop->dropAction() == Qt::MoveAction;
            // A drop that carries no text has nothing to check; other text is judged as an
            // insertion at the drop point, replacing nothing.
            if (!text.isNull() && !ownMove &&
                validator->Refuses(text, field_->cursorPositionAt(drop->position().toPoint()))) {
                drop->ignore();
                return true;
            }
        } else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
                bool handled = false;
                // Calling event directly runs the edit while the flag is set, and does not pass
                // through the event filters again.
                validator->FromCode([&] { handled = static_cast<QObject*>(field_)->event(event); });
                return handled;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit* field_;
};

} // namespace

void KeepOnlyWhatTheFileKeeps(QLineEdit* field) {
    field->setValidator(new KeptTextValidator(field));
    field->installEventFilter(new KeptTextFilter(field));
}

void KeepRefusalsPrivate(QLineEdit* field) {
    field->setProperty(kSecretProperty, true);
}

void SetTextFromCode(QLineEdit* field, const QString& text) {
    if (KeptTextValidator* validator = ValidatorOf(field)) {
        validator->FromCode([&] { field->setText(text); });
    } else {
        field->setText(text);
    }
}

bool RefusesInsertion(QLineEdit* field, const QString& text) {
    KeptTextValidator* validator = ValidatorOf(field);
    if (validator == nullptr) {
        return false;
    }
    // Without a selection selectionStart is -1, so the cursor gives the position instead.
    return field->hasSelectedText()
               ? validator->Refuses(text, field->selectionStart(),
                                    static_cast<int>(field->selectedText().size()))
               : validator->Refuses(text, field->cursorPosition());
}

void CueRefusal(QWidget* field, const QString& tip) {
    ++cues;
    QApplication::beep();
    ShowTipWhenActive(field, tip);
}

} // namespace qt

namespace qt {

int RefusalCues() {
    return cues;
}

} // namespace qt
