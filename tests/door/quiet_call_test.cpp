// A caller who sits at a prompt: the door that wakes only when its clock has something
// due shows and ends exactly what the door that looked every second did, at the same
// moments. Each case runs the same call twice, once on a line that must be looked at
// every second, and compares what the caller received and the status lines, moment by
// moment.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/rig/door_rig.h"
#include "tests/rig/member_fixture.h"
#include "tests/support/case_names.h"

namespace hw {
namespace {

struct QuietCase {
    const char* name;
    const char* minutesLeft;  // DOOR.SYS line 19
    std::function<void(DoorRig&)> script;
};

// Something the door showed, and when: the caller's bytes so far and the status lines.
struct Moment {
    long long ms;
    std::size_t received;
    std::string statusLines;
    bool operator==(const Moment&) const = default;
};

void PrintTo(const Moment& m, std::ostream* os) { *os << m.ms << " ms: " << m.received << " bytes, \"" << m.statusLines << "\""; }

struct QuietCall {
    std::vector<Moment> moments;
    std::string received;
    int exitCode = -1;
};

QuietCall runCall(const QuietCase& c, bool looksEverySecond)
{
    DoorRig rig;
    DropFile drop;
    drop.line(1) = "COM1:";
    drop.line(19) = c.minutesLeft;
    rig.writeDoor({}, drop);
    seedMember(rig);
    rig.lineLooksEverySecond(looksEverySecond);
    QuietCall call;
    // The door draws before every wait: what it drew up to a moment is on screen then.
    rig.onRefresh([&] {
        Moment m{rig.clock().millis(), rig.callerTranscript().size(), rig.screenRow(24) + "|" + rig.screenRow(25)};
        if (call.moments.empty() || call.moments.back().received != m.received ||
            call.moments.back().statusLines != m.statusLines)
            call.moments.push_back(m);
    });
    c.script(rig);
    call.exitCode = rig.run();
    call.received = rig.callerTranscript();
    return call;
}

void logOn(DoorRig& rig)
{
    rig.expectCaller("Password:").callerSend("SECRET\r").expectCaller("since your last log-on.").callerSend(" ");
    rig.expectCaller("Command? ");
}

const QuietCase kCases[] = {
    // GETLINE's four minutes, counted again from a key typed in the middle of them, and
    // the five-minute warning on the way.
    {"MenuUntilNoResponse", "7",
     [](DoorRig& rig) {
         logOn(rig);
         rig.idle(100).callerSend("X").expectCaller("No Response In 4 Minutes!").expectCaller("Returning to");
     }},
    // A prompt's own four minutes (its timer reads the clock of the poll before).
    {"PasswordUntilItsTimer", "60",
     [](DoorRig& rig) {
         rig.expectCaller("Password:").callerSend("SEC").expectCaller("No response in 4 mins!").expectCaller("Returning to");
     }},
    {"MenuUntilTheTimeIsUp", "2",
     [](DoorRig& rig) {
         logOn(rig);
         rig.expectCaller("Your Time Has Expired!").expectCaller("Returning to");
     }},
};

class QuietCallCases : public ::testing::TestWithParam<QuietCase> {};

TEST_P(QuietCallCases, ShowsAndEndsAsTheDoorThatLookedEverySecond)
{
    const QuietCall quiet = runCall(GetParam(), false), everySecond = runCall(GetParam(), true);
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.exitCode, everySecond.exitCode);
    EXPECT_EQ(quiet.received, everySecond.received);
    EXPECT_EQ(quiet.moments, everySecond.moments);
    // The status line's clock changed while the caller sat there.
    ASSERT_FALSE(quiet.moments.empty());
    EXPECT_NE(quiet.moments.front().statusLines, quiet.moments.back().statusLines);
}

INSTANTIATE_TEST_SUITE_P(Cases, QuietCallCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hw
