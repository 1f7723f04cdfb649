/*
 * Ends the caller's visit by passing the context's DoorKit to LEAVE.
 */
#include "door/logoff.h"

#include "door/door_context.h"
#include "doorlayer/leave.h"

namespace hw {

void LOGOFF(DoorContext& d) { LEAVE(d.kit); }

}  // namespace hw
