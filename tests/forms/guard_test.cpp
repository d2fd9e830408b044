/*
 * Runs RunGuarded with handlers that throw, return or end the process. The fixture replaces the
 * global error reporter and process ender with callbacks that record messages and count calls,
 * then clears both after each test.
 */
#include "forms/guard.h"
#include "forms/texts.h"
#include "platform/io_error.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

class GuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        forms::SetErrorReporter([this](const std::string& m) { reported.push_back(m); });
        forms::SetProcessEnder([this] { ++ended; });
    }
    void TearDown() override {
        // The callbacks hold this, so they must be gone before the fixture is destroyed.
        forms::SetErrorReporter(nullptr);
        forms::SetProcessEnder(nullptr);
    }
    std::vector<std::string> reported;
    int ended = 0;
};

TEST_F(GuardTest, ExceptionEndsHandlerAtFailingStepAndIsReported) {
    std::vector<int> steps;
    forms::RunGuarded([&] {
        steps.push_back(1);
        throw platform::IoError(5);
        steps.push_back(2);
    });
    EXPECT_EQ(steps, std::vector<int>{1});
    EXPECT_EQ(reported, std::vector<std::string>{forms::IoErrorMessage(5)});
}

TEST_F(GuardTest, HandlerThatReturnsReportsNothing) {
    forms::RunGuarded([] {});
    EXPECT_TRUE(reported.empty());
}

TEST_F(GuardTest, EndingTheProcessRunsNothingAfterItAndReportsNothing) {
    bool after = false;
    forms::RunGuarded([&] {
        // The test's ender returns, so EndProcess itself has to leave the handler.
        forms::EndProcess();
        after = true;
    });
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(after);
    EXPECT_TRUE(reported.empty());
}

} // namespace
