// The two ways the door layer ends a call itself.
#pragma once

#include "doorlayer/call_end.h"

namespace hw {

struct DoorKit;

// Back to the BBS: the farewell, the port released with DTR still up, program end.
// A start-up stop that leaves this way passes its own exit code.
[[noreturn]] void LEAVE(DoorKit& k, ExitCode code = ExitCode::Leave);
// The line dropped: "Lost Carrier!" on the local screen and program end at once.
[[noreturn]] void CARRIER(DoorKit& k);

}  // namespace hw
