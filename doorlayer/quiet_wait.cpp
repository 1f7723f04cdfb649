#include "doorlayer/quiet_wait.h"

#include <cstdint>

#include "doorlayer/door_kit.h"
#include "doorlayer/input.h"
#include "doorlayer/time_limit.h"

namespace hw {

int msToNextDue(DoorKit& k)
{
    const int toNextSecond = k.os.clock.msToNextSecond();
    const DoorSession& s = k.session;
    if (s.chatActive == 1 || (s.localMode == 0 && k.os.ports.needsTimedLooks())) return toNextSecond;

    const std::int32_t now = GETTIME(k);
    std::int32_t due = now + kMostQuietSeconds;
    const auto consider = [&](std::int32_t at) {
        if (at > now && at < due) due = at;
    };
    // CLOCKTICK redraws the clock a minute after its last drawing.
    if (k.sysop.clockStarted && k.sysop.clockOn == 1) consider(k.sysop.clockMark + 60);
    // TIMELEFT's minutes, rounded as it rounds them: the first second they differ.
    const int left = minutesLeftAt(s, now);
    for (std::int32_t at = now + 1; at < due; ++at)
        if (minutesLeftAt(s, at) != left) {
            consider(at);
            break;
        }
    consider(s.lastActivity + kInactivitySeconds + 1);
    // A prompt's timer reads the clock its last poll began with: the poll that begins in
    // the limit's second must return after it for the timer to see it.
    if (k.polls.promptLimitAt != 0) {
        consider(k.polls.promptLimitAt);
        consider(k.polls.promptLimitAt + 1);
    }
    return toNextSecond + static_cast<int>(due - now - 1) * 1000;
}

}  // namespace hw
