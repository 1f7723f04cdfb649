#pragma once

#include "doorlayer/call_end.h"

namespace hw {

struct DoorContext;

// The caller quits: the member and mail files are closed (the screens that had them
// open have already let them go), then back to the BBS. Nothing is written.
[[noreturn]] void logOff(DoorContext& d, EndCause cause = EndCause::Quit);

}  // namespace hw
