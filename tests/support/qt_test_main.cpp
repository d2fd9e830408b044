// A GoogleTest main for tests that need a QApplication. Listing the tests
// (as CTest's discovery does at build time, with no display) needs none.
#include "qt/fonts_and_icon.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
    QApplication application(argc, argv);
    qt::InstallFontSubstitutes();
    return RUN_ALL_TESTS();
}
