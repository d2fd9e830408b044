#pragma once

#include "forms/form_window.h"

#include <QWidget>

namespace qt {

// The help window, built from forms::HelpForm(): an introduction and one
// line for each field of the main window. Created once, hidden; shown by
// Help and Help > About.
class THelp final : public QWidget, public forms::FormWindow {
    Q_OBJECT

public:
    // Sets `Help` to the new window, hidden, with its frame; its controls
    // are built at its first showing, or by BuildControlsOnce.
    explicit THelp(QWidget* parent = nullptr);
    ~THelp() override;

    // Builds and binds the designed controls, unless they are built.
    void BuildControlsOnce();
    void setVisible(bool visible) override;

    void HideForm() override;
    void ShowForm() override;
    // Closing a window other than the main window hides it.
    void CloseForm() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool shownBefore_ = false;
    bool built_ = false;
};

// Set once at start-up, before the window's layout is built.
extern THelp* Help;

// Shows the help window, or brings it to the front and activates it.
void ShowHelp();

} // namespace qt
