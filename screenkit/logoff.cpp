/*
 * Ends the call through the door layer's LEAVE, passing the cause on.
 */
#include "screenkit/logoff.h"

#include "screenkit/door_context.h"
#include "doorlayer/leave.h"

namespace hw {

void logOff(DoorContext& d, EndCause cause) { LEAVE(d.kit, cause); }

}  // namespace hw
