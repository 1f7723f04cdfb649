/*
 * Keeps a wait's 240-second limit in two places, the start value its loop holds and promptLimitAt
 * for the key polls, both reckoned from lastClock.
 */
#include "screenkit/prompt_timer.h"

#include "screenkit/door_context.h"
#include "doorlayer/colours.h"
#include "doorlayer/leave.h"
#include "doorlayer/output.h"
#include "doorlayer/utilities.h"

namespace hw {

namespace {
constexpr int kLimitSeconds = 240;
}

std::int32_t promptTimerStart(DoorContext& d)
{
    const std::int32_t start = d.kit.session.lastClock;
    d.kit.polls.promptLimitAt = start + kLimitSeconds;
    return start;
}

void promptTimer(DoorContext& d, std::int32_t& start)
{
    DoorKit& k = d.kit;
    const std::int32_t now = k.session.lastClock;
    // With start 1000 and the clock set back to 400, the limit moves from 1240 to 640; otherwise
    // the wait would last 600 seconds longer.
    if (start > now) start = now;
    k.polls.promptLimitAt = start + kLimitSeconds;
    if (now - start < kLimitSeconds) return;
    PUTANSI(k, colour::brightRed);
    PUTAT(k, 23, 1, "No response in 4 mins!");
    WAIT(k, 3);
    // The member and mail files a screen has open close as the call unwinds.
    LEAVE(k, EndCause::NoResponse);
}

}  // namespace hw
