#pragma once

#include "qt/help_window.h"
#include "qt/main_window.h"
#include "temp_dir.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// Both windows over a fresh working directory, with the error box replaced
// by a recorder and the ending of the process by a counter.
class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes Password.Txt (when `file` is given) and creates the windows as
    // start-up does: the main window loads while hidden and is then shown;
    // the help window is created hidden.
    void Start(const std::string* file = nullptr);
    void Start(const std::string& file) { Start(&file); }

    qt::TPassword& Main() { return *main_; }
    qt::THelp& HelpWindow() { return *help_; }

    template <typename T = QWidget> T* Find(const std::string& name) {
        T* found = main_->findChild<T*>(QString::fromStdString(name));
        if (found == nullptr && help_ != nullptr) {
            help_->BuildControlsOnce();
            found = help_->findChild<T*>(QString::fromStdString(name));
        }
        EXPECT_NE(found, nullptr) << "no control named " << name;
        return found;
    }
    QLineEdit* Field(const std::string& stem, int row) {
        return Find<QLineEdit>(stem + std::to_string(row));
    }
    QCheckBox* Encrypt() { return Find<QCheckBox>("Encrypt"); }
    std::string FileBytes() const;

    std::unique_ptr<TempWorkDir> dir;
    std::vector<std::string> reported;
    int ended = 0;

private:
    std::unique_ptr<qt::TPassword> main_;
    std::unique_ptr<qt::THelp> help_;
};
