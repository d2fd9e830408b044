#pragma once

#include "store/entry_table.h"
#include "forms/form_window.h"

#include <QMainWindow>
#include <array>
#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace ui {

// The main window. Its controls are the entry table's only store: each
// cell reads and writes the control that shows it. The handlers' logic is
// store's; this class binds the controls and events to it.
class TPassword final : public QMainWindow, public store::EntryTable, public forms::FormWindow {
    Q_OBJECT

public:
    // Sets `Password` to the new window, builds the designed layout and runs
    // FormCreate, all while the window is still hidden.
    explicit TPassword(QWidget* parent = nullptr);
    ~TPassword() override;

    // Entry-table cells, rows 1 to 6.
    std::string Service(int row) const override;
    void SetService(int row, std::string text) override;
    std::string LoginName(int row) const override;
    void SetLoginName(int row, std::string text) override;
    std::string PasswordText(int row) const override;
    void SetPasswordText(int row, std::string text) override;
    bool LocationFlag(int row, store::Location location) const override;
    void SetLocationFlag(int row, store::Location location, bool ticked) override;
    bool MaskFlag() const override;
    void SetMaskFlag(bool ticked) override;

    // What the commands do to the windows.
    void HideForm() override;
    void ShowForm() override;
    void CloseForm() override;
    void ShowHelpForm() override;

    // Handlers.
    void FormCreate();
    void Save1Click();
    void SaveandExitClick();
    void QuitButtonClick();
    void ClearAllFieldsButtonClick();
    void HelpButtonClick();
    void About1Click();
    // The password mask (password_mask.cpp).
    void EncryptClick();
    void PasswordMouseMove(int row);
    void FormMouseMove();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    template <typename Row> static auto& At(Row& rows, int row);
    void BuildLayout();
    void BuildMenu();
    void ConnectHandlers();
    QCheckBox* LocationBox(int row, store::Location location) const;

    QWidget* background_ = nullptr;
    std::array<QLineEdit*, 6> services_{};
    std::array<QLineEdit*, 6> names_{};
    std::array<QLineEdit*, 6> passwords_{};
    std::array<QCheckBox*, 6> workBoxes_{};
    std::array<QCheckBox*, 6> homeBoxes_{};
    std::array<QCheckBox*, 6> schoolBoxes_{};
    QCheckBox* encrypt_ = nullptr;
    bool shownBefore_ = false;
};

// Set once at start-up, before the window's layout is built.
extern TPassword* Password;

} // namespace ui
