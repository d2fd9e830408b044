#pragma once

#include <QWidget>

namespace ui {

// The help window: an introduction and one line for each field of the main
// window. Created once, hidden; shown by Help and Help > About.
class THelp final : public QWidget {
    Q_OBJECT

public:
    // Sets `Help` to the new window and builds the designed layout, hidden.
    explicit THelp(QWidget* parent = nullptr);
    ~THelp() override;

    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool shownBefore_ = false;
};

// Set once at start-up, before the window's layout is built.
extern THelp* Help;

// Shows the help window, or brings it to the front and activates it.
void ShowHelp();

} // namespace ui
