// The door's clock and the caller's time limit.
#pragma once

#include <cstdint>

namespace hw {

struct DoorKit;
struct DoorSession;
struct LocalTime;

// Seconds since 1970 of the local date and time, counted the way the door always has
// (only differences are used, so the time zone does not matter).
std::int32_t secondsOf(const LocalTime& t);
std::int32_t GETTIME(DoorKit& k);
// The minutes the caller has left now, reckoned as TIMELEFT does, without its effects.
int minutesLeftNow(DoorKit& k);
// The same at the door's clock second `at`.
int minutesLeftAt(const DoorSession& s, std::int32_t at);
// Updates minutesLeft and lastClock; warns once at five minutes (remote sessions) and
// ends the call when the time is up.
void TIMELEFT(DoorKit& k);
// Mode 1 notes the time; any other mode gives back the minutes since, which the caller
// is not charged for (the sysop's shell and chat).
void TIMCRED(DoorKit& k, int mode);

}  // namespace hw
