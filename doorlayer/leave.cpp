/*
 * Ends a call in two ways, both finishing in endCall, which does not return.
 */
#include "doorlayer/leave.h"

#include "doorlayer/colours.h"
#include "doorlayer/door_kit.h"
#include "doorlayer/output.h"
#include "doorlayer/utilities.h"

namespace hw {

void LEAVE(DoorKit& k, EndCause cause, std::string detail)
{
    PUTANSI(k, colour::brightYellow);
    PUTRAW(k, "\r\n\r\nReturning to " + k.config.bbsName + ".\r\n");
    WAIT(k, 1);
    if (!k.session.localMode) COMDONE(k);
    k.config.openFile.reset();
    k.os.console.video().setCursor(1, 1);
    endCall(cause, std::move(detail));
}

void CARRIER(DoorKit& k)
{
    COMDONE(k);
    // Set before the text is written, so that the message is for the local screen and not for the
    // released port.
    k.session.localMode = 1;
    PUTRAW(k, "\r\n\r\nLost Carrier!\r\n\r\n");
    endCall(EndCause::LostCarrier);
}

}  // namespace hw
