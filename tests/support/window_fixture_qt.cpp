#include "window_fixture_qt.h"

#include "forms/guard.h"

#include <QApplication>

void WindowFixture::SetUp() {
    dir = std::make_unique<TempWorkDir>();
    reported.clear();
    ended = 0;
    platform::SetErrorReporter([this](const std::string& message) { reported.push_back(message); });
    platform::SetProcessEnder([this] { ++ended; });
}

void WindowFixture::TearDown() {
    help_.reset();
    main_.reset();
    platform::SetErrorReporter(nullptr);
    platform::SetProcessEnder(nullptr);
    dir.reset();
}

void WindowFixture::Start(const std::string* file) {
    if (file != nullptr) {
        WriteFileBytes("Password.Txt", *file);
    }
    main_ = std::make_unique<ui::TPassword>();
    main_->show();
    help_ = std::make_unique<ui::THelp>();
    QApplication::processEvents();
}

std::string WindowFixture::FileBytes() const {
    return ReadFileBytes("Password.Txt");
}
