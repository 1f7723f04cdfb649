#pragma once

namespace hw {

struct DoorContext;

// The caller quits: the member and mail files are closed (the screens that had them
// open have already let them go), then back to the BBS. Nothing is written.
[[noreturn]] void logOff(DoorContext& d);

}  // namespace hw
