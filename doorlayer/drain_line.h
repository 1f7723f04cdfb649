// Before the door hands the terminal or the machine to something else (the sysop's
// shell, an external program), what it has shown the caller must be on the caller's
// line: the output is queued in the UART and the host and would otherwise go out only
// at the door's next wait.
#pragma once

namespace hw {

struct DoorKit;

// Sends everything queued for the caller and waits until the line has taken it all
// (the UART's transmitter empty: nothing queued in the door nor in the host). The
// waits are those of all output: a line that takes nothing for the inactivity limit,
// or while the call's time is up, ends the call as a lost carrier. Nothing to do in a
// local session.
void drainCallerLine(DoorKit& k);

}  // namespace hw
