// The sysop's keys that end a call or change how it is handled.
#include "doorlayer/sysop_console.h"

#include "doorlayer/colours.h"
#include "doorlayer/door_kit.h"
#include "doorlayer/leave.h"
#include "doorlayer/output.h"
#include "doorlayer/utilities.h"

namespace hw {

void TWIT(DoorKit& k)
{
    PUTANSI(k, colour::brightRed);
    PUTSTR(k, "\r\n\r\nReturning You To The BBS", 1, 1);
    WAIT(k, 2);
    LEAVE(k, EndCause::SysopHangUp);
}


void NOBREAK(DoorKit&) {}

}  // namespace hw
