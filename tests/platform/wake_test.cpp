// A quiet wait may last a minute. What must end it at once, a hang-up signal or a resized
// terminal, marks the wake pipe even when no wait is in progress, so that the next wait
// ends as soon as it begins instead of sleeping through its minute.
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>

#include "platform/hangup.h"
#include "platform/waiting.h"

namespace hw {
namespace {

bool wakeMarked()
{
    pollfd p{hangupWakeFd(), POLLIN, 0};
    return ::poll(&p, 1, 0) == 1;
}

TEST(WakePipe, AWakeBeforeAWaitEndsItAndWakesOneWaitOnly)
{
    catchHangupSignals();
    ASSERT_GE(hangupWakeFd(), 0);
    takeHangupWake();
    ASSERT_FALSE(wakeMarked());

    wakeWaits();
    EXPECT_TRUE(wakeMarked());
    const auto before = std::chrono::steady_clock::now();
    PollWaiter waiter;
    waiter.waitForInput(60'000);
    // A minute's wait that ends before half of it has passed ended on the mark.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(30));
    EXPECT_FALSE(wakeMarked()) << "the wait took the mark, so the next wait sleeps";
}

}  // namespace
}  // namespace hw
