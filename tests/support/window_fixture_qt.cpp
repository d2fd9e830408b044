/*
 * Sets up a fresh directory and error and end hooks that record instead of acting, then opens both
 * windows on request.
 */
#include "window_fixture_qt.h"

#include "forms/guard.h"

#include <QApplication>

void WindowFixture::SetUp() {
    dir = std::make_unique<TempWorkDir>();
    reported.clear();
    ended = 0;
    forms::SetErrorReporter([this](const std::string& message) { reported.push_back(message); });
    forms::SetProcessEnder([this] { ++ended; });
}

void WindowFixture::TearDown() {
    // The windows go while the hooks and the directory still exist; the hooks capture `this`, so
    // they must be cleared before the fixture dies.
    help_.reset();
    main_.reset();
    forms::SetErrorReporter(nullptr);
    forms::SetProcessEnder(nullptr);
    dir.reset();
}

void WindowFixture::Start(const std::string* file) {
    // Null means no file at all, whereas an empty string makes an empty file.
    if (file != nullptr) {
        WriteFileBytes("Password.Txt", *file);
    }
    main_ = std::make_unique<qt::TPassword>();
    main_->show();
    help_ = std::make_unique<qt::THelp>();
    QApplication::processEvents();
}

std::string WindowFixture::FileBytes() const {
    return ReadFileBytes("Password.Txt");
}
