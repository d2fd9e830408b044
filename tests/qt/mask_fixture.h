#pragma once

// The main window's mask tests: the fixture and the points they act at. The
// includer defines QTEST_QPA_MOUSE_HANDLING before any include (see
// password_mask_test.cpp).
#include "form_rows.h"
#include "record_text.h"
#include "store/record_file.h"
#include "window_fixture_qt.h"

#include <QAction>
#include <QTest>
#include <QWindow>
#include <functional>
#include <map>

namespace mask_test {

inline const std::vector<std::string> kTwoRows = {
    "a|~|x|~|alpha|~|;", "b|~|y|~|pw|~|Work|~|;", kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow};

// Central-widget points: over nothing, over password fields 1 and 2, over
// the Password: label, and at the Mask Passwords and Clear All Fields boxes.
inline const QPoint kBackground(10, 230);
inline QPoint Over(const std::string& control) {
    const forms::Point centre = CentreOf(control);
    return {centre.x, centre.y};
}
inline const QPoint kOver1 = Over("Password1");
inline const QPoint kOver2 = Over("Password2");
inline const QPoint kOverLabel3 = Over("Label3");
inline const QPoint kEncryptBox = Over("Encrypt");
inline const QPoint kClearButton = Over("ClearAllFieldsButton");

// Calls `seen` for every event `watched` receives, before the receiver.
class Watcher final : public QObject {
public:
    explicit Watcher(std::function<void(QObject*, QEvent*)> seen) : seen_(std::move(seen)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        seen_(watched, event);
        return false;
    }

private:
    std::function<void(QObject*, QEvent*)> seen_;
};

// Counts events of one type per receiver.
class EventCount final : public QObject {
public:
    explicit EventCount(QEvent::Type type) : type_(type) {}
    void Watch(QObject* object) { object->installEventFilter(this); }
    int operator[](QObject* object) const {
        const auto found = counts_.find(object);
        return found != counts_.end() ? found->second : 0;
    }
    int Total() const {
        int total = 0;
        for (const auto& [object, count] : counts_) {
            total += count;
        }
        return total;
    }
    void Reset() { counts_.clear(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == type_) {
            ++counts_[watched];
        }
        return false;
    }

private:
    QEvent::Type type_;
    std::map<QObject*, int> counts_;
};

class MaskTest : public WindowFixture {
protected:
    QWidget* Central() { return Main().centralWidget(); }
    QWindow* Window() { return Main().windowHandle(); }

    // A point of the central widget in the coordinates of the window system's window.
    QPoint ToWindow(QPoint point) { return Window()->mapFromGlobal(Central()->mapToGlobal(point)); }
    void MoveTo(QPoint point) { QTest::mouseMove(Window(), ToWindow(point)); }
    void PressAt(QPoint point) {
        QTest::mousePress(Window(), Qt::LeftButton, Qt::NoModifier, ToWindow(point));
    }
    void ReleaseAt(QPoint point) {
        QTest::mouseRelease(Window(), Qt::LeftButton, Qt::NoModifier, ToWindow(point));
    }
    void ClickAt(QPoint point) {
        QTest::mouseClick(Window(), Qt::LeftButton, Qt::NoModifier, ToWindow(point));
    }
    // Clicks the Mask Passwords box with the pointer.
    void ClickEncrypt() { ClickAt(kEncryptBox); }
    void Save() { Find<QAction>("Save1")->trigger(); }

    std::vector<std::string> Shown() {
        std::vector<std::string> texts;
        for (int row = 1; row <= 6; ++row) {
            texts.push_back(Main().PasswordText(row));
        }
        return texts;
    }
    std::vector<std::string> Slots() {
        std::vector<std::string> texts;
        for (int row = 1; row <= 6; ++row) {
            texts.push_back(Main().PlainPassword(row));
        }
        return texts;
    }
    // "FLAG pw1 pw2": the record file's first line and its first two passwords.
    std::string SavedPasswords() {
        const std::string bytes = FileBytes();
        std::vector<std::string> lines;
        for (size_t at = 0; at < bytes.size();) {
            const size_t end = bytes.find(kCrLf, at);
            lines.push_back(bytes.substr(at, end - at));
            at = end == std::string::npos ? bytes.size() : end + kCrLf.size();
        }
        if (lines.size() < 3) {
            return "(short file)";
        }
        return lines[0] + " " + store::ParseRowLine(lines[1]).password + " " +
               store::ParseRowLine(lines[2]).password;
    }
    std::vector<QLineEdit*> PasswordFields() {
        std::vector<QLineEdit*> fields;
        for (int row = 1; row <= 6; ++row) {
            fields.push_back(Field("Password", row));
        }
        return fields;
    }
    std::string ChildName(QPoint point) {
        const QWidget* child = Central()->childAt(point);
        return child != nullptr ? child->objectName().toStdString() : "";
    }
};

inline const std::vector<std::string> kPlain = {"alpha", "pw", "", "", "", ""};
inline const std::vector<std::string> kMasked = {"*****", "**", "", "", "", ""};
inline const std::vector<std::string> kNone = {"", "", "", "", "", ""};

} // namespace mask_test
