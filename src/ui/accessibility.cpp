/*
 * Gives controls their spoken names by looking them up by object name below a window, so the
 * controls must exist before these functions run. The main window's names are built from a column
 * table and the row number; the help window also registers a factory that changes the role it is
 * announced with.
 */
#include "ui/accessibility.h"

#include "store/entry_table.h"

#include <QAccessibleWidget>
#include <QString>
#include <QWidget>

namespace ui {
namespace {

void Name(QWidget* window, const QString& control, const QString& name,
          const QString& description = {}) {
    // The search covers nested children and matches case exactly. A control that is not found is
    // skipped silently, so a renamed control loses its spoken name without any error.
    auto* widget = window->findChild<QWidget*>(control);
    if (widget == nullptr) {
        return;
    }
    widget->setAccessibleName(name);
    if (!description.isEmpty()) {
        widget->setAccessibleDescription(description);
    }
}

// A plain widget would be read out as a filler, not as a window.
QAccessibleInterface* HelpWindowAsWindow(const QString& className, QObject* object) {
    // Qt asks the factory about objects of many classes; null leaves the others to their usual
    // interfaces. The string must match the class's full name, namespace included.
    if (className == QLatin1String("ui::THelp") && object->isWidgetType()) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    }
    return nullptr;
}

} // namespace

void NameMainWindowControls(QWidget* window) {
    // The location boxes carry their designed names as captions, too small
    // to be seen; a screen reader would read those out.
    const struct {
        const char* stem;
        const char* name;
    } columns[] = {
        {"Service", "Service"}, {"Name", "Login name"}, {"Password", "Password"},
        {"Workbox", "Work"},    {"Homebox", "Home"},    {"Schoolbox", "School"},
    };
    const QString masked = QStringLiteral("While Mask Passwords is ticked this field may show "
                                          "asterisks instead of the password.");
    for (int row = store::kFirstRow; row <= store::kLastRow; ++row) {
        for (const auto& column : columns) {
            QString control = QString::fromLatin1(column.stem) + QString::number(row);
            // Row 1's box is spelled with a capital B, unlike "Schoolbox2" to "Schoolbox6";
            // without this swap the lookup would miss it.
            if (control == QLatin1String("Schoolbox1")) {
                control = QStringLiteral("SchoolBox1");
            }
            const QString name =
                QStringLiteral("%1, row %2").arg(QLatin1String(column.name)).arg(row);
            const bool password = QLatin1String(column.stem) == QLatin1String("Password");
            // An empty description leaves the control's own one untouched, so only password fields
            // get the masking note.
            Name(window, control, name, password ? masked : QString());
        }
    }
    Name(window, QStringLiteral("Encrypt"), QStringLiteral("Mask Passwords"),
         QStringLiteral("Protects password fields from on-lookers by using an asterisk mask."));
    Name(window, QStringLiteral("Image1"), QStringLiteral("Quillet icon"));
}

void NameHelpWindowControls(QWidget* window) {
    // The static's initialiser runs on the first call only, so the factory is installed once
    // however often help windows are named.
    static const bool installed = (QAccessible::installFactory(HelpWindowAsWindow), true);
    (void)installed;
    Name(window, QStringLiteral("Image1"), QStringLiteral("Quillet icon"));
    Name(window, QStringLiteral("Panel1"), QStringLiteral("Introduction"));
}

} // namespace ui
