// How long a quiet key poll waits: to the start of the next second at which something of
// the call is due, and no longer; every second where a wait cannot be woken by what it
// waits for.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "doorlayer/quiet_wait.h"
#include "tests/doorlayer/kit_fixture.h"

namespace hw {
namespace {

// A caller's line whose carrier can fall without a word (a serial device's DCD), or one
// whose hang-up wakes a wait (a socket).
class LineDevice final : public PortDevice {
public:
    explicit LineDevice(bool looks) : looks_(looks) {}
    std::uint8_t read(std::uint16_t) override { return 0; }
    void write(std::uint16_t, std::uint8_t) override {}
    int inputFd() const override { return 0; }
    bool needsTimedLooks() const override { return looks_; }

private:
    bool looks_;
};

struct DueCase {
    const char* name;
    std::function<void(KitFixture&, std::int32_t now)> setUp;
    int expectedMs;  // from 400 ms into a second
};

// The fixture's call began now with 60 minutes: they next change at 31 s (59.5 rounds
// to 60, as TIMELEFT rounds), the first thing due when nothing else is.
const DueCase kCases[] = {
    {"TheMinutesLeft", [](KitFixture&, std::int32_t) {}, 30'600},
    {"TheStatusClock",
     [](KitFixture& f, std::int32_t now) {
         f.kit.sysop.clockStarted = true;
         f.kit.sysop.clockOn = 1;
         f.kit.sysop.clockMark = now - 50;
     },
     9'600},
    {"TheClockOfAnotherStatusPage",
     [](KitFixture& f, std::int32_t now) {
         f.kit.sysop.clockStarted = true;
         f.kit.sysop.clockMark = now - 50;
     },
     30'600},
    {"TheInactivityLimit", [](KitFixture& f, std::int32_t now) { f.kit.session.lastActivity = now - 235; }, 5'600},
    {"APromptsLimit", [](KitFixture& f, std::int32_t now) { f.kit.polls.promptLimitAt = now + 3; }, 2'600},
    // Its timer reads the clock of the poll that began in the limit's second.
    {"APromptsLimitThisSecond", [](KitFixture& f, std::int32_t now) { f.kit.polls.promptLimitAt = now; }, 600},
    {"LimitsPastAreNotWaitedFor",
     [](KitFixture& f, std::int32_t now) {
         f.kit.polls.promptLimitAt = now - 10;
         f.kit.session.lastActivity = now - 1000;
     },
     30'600},
    {"AChat", [](KitFixture& f, std::int32_t) { f.kit.session.chatActive = 1; }, 600},
    {"ALineWhoseCarrierFallsSilently",
     [](KitFixture& f, std::int32_t) {
         f.kit.session.localMode = 0;
         f.ports.attach(std::make_unique<LineDevice>(true), 0x3F8, 8, 4);
     },
     600},
    {"ALineThatWakesTheWait",
     [](KitFixture& f, std::int32_t) {
         f.kit.session.localMode = 0;
         f.ports.attach(std::make_unique<LineDevice>(false), 0x3F8, 8, 4);
     },
     30'600},
    // 90 s into the call the minutes went from 59 to 58 (58.5 rounds to even); they next
    // change at 151 s, 61 s on.
    {"AtMostAMinute", [](KitFixture& f, std::int32_t) { f.kit.session.sessionStart -= 90; }, 59'600},
};

class QuietWait : public ::testing::TestWithParam<DueCase> {};

TEST_P(QuietWait, LastsToTheNextSecondSomethingIsDue)
{
    KitFixture f;
    f.clock.advance(400);
    GetParam().setUp(f, GETTIME(f.kit));
    EXPECT_EQ(msToNextDue(f.kit), GetParam().expectedMs);
}

INSTANTIATE_TEST_SUITE_P(Cases, QuietWait, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hw
