#pragma once

#include "forms/main_window.h"

#include <QMainWindow>
#include <vector>

namespace qt {

// The main window, built from forms::MainForm(). Its controls are the entry
// table's only store: each cell reads and writes the control that shows it.
// Its events run the handlers by forms::MainBindings().
class TPassword final : public QMainWindow, public forms::MainWindow {
    Q_OBJECT

public:
    // Sets `Password` to the new window, builds the designed layout and runs
    // FormCreate, all while the window is still hidden.
    explicit TPassword(QWidget* parent = nullptr);
    ~TPassword() override;

    // What the commands do to the windows.
    void HideForm() override;
    void ShowForm() override;
    void CloseForm() override;
    void ShowHelpForm() override;

protected:
    std::string ControlText(int index) const override;
    void SetControlText(int index, const std::string& text) override;
    void AppendControlText(int index, std::string& out) const override;
    size_t ControlTextSizeBound(int index) const override;
    bool ControlTicked(int index) const override;
    void SetControlTicked(int index, bool ticked) override;

    void showEvent(QShowEvent* event) override;

private:
    // By their place in forms::MainForm().controls.
    std::vector<QWidget*> controls_;
    bool shownBefore_ = false;
};

// Set once at start-up, before the window's layout is built.
extern TPassword* Password;

} // namespace qt
