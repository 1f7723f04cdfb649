// The four-minute limit of the door's own key waits (menus, "MORE?", "Is This
// Correct?", the password and editor key loops). The door layer's GETLINE and PRESSKEY
// use its own NORESPONSE instead.
#pragma once

#include <cstdint>

namespace hw {

struct DoorContext;

// The start time of a wait: the door's clock as the last key poll saw it. The limit
// it sets is told to the key polls, which wait for it as for any other thing due.
std::int32_t promptTimerStart(DoorContext& d);
// Run after every key poll of a wait loop; ends the call after 240 seconds without the
// key the wait is for. A start later than the clock (the clock was set back) is pulled
// back to it.
void promptTimer(DoorContext& d, std::int32_t& start);

}  // namespace hw
