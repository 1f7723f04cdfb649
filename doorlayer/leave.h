// The two ways the door layer ends a call itself.
#pragma once

#include <string>

#include "doorlayer/call_end.h"

namespace hw {

struct DoorKit;

// Back to the BBS: the farewell, the port released with DTR still up, program end.
// The cause is for the log; a start-up stop that leaves this way gives its reason.
[[noreturn]] void LEAVE(DoorKit& k, EndCause cause = EndCause::Quit, std::string detail = {});
// The line dropped: "Lost Carrier!" on the local screen and program end at once.
[[noreturn]] void CARRIER(DoorKit& k);

}  // namespace hw
