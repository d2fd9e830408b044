#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

namespace {

// A timed wait goes through winpthread's clock, which the program takes
// from its own GetTickCount64 (Windows XP has none).
TEST(XpCompat, TimedWaitEndsAtItsTimeout) {
    std::mutex mutex;
    std::condition_variable never;
    std::unique_lock<std::mutex> lock(mutex);
    EXPECT_EQ(never.wait_for(lock, std::chrono::milliseconds(20)), std::cv_status::timeout);
}

} // namespace
