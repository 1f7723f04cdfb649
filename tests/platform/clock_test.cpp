#include "platform/clock.h"

#include <gtest/gtest.h>

namespace hw {
namespace {

// An idle door sleeps to the next second and then reads the time: the reading must show
// that second, or each check of a limit comes a second late.
TEST(RealClock, ASleepToTheNextSecondEndsInIt)
{
    RealClock clock;
    for (int i = 0; i < 3; ++i) {
        const LocalTime before = clock.now();
        clock.sleepFor(clock.msToNextSecond());
        const LocalTime after = clock.now();
        EXPECT_NE(after.second, before.second) << "at " << before.hour << ":" << before.minute << ":" << before.second;
    }
}

}  // namespace
}  // namespace hw
