// How long a key poll that found nothing twice may wait: until the next whole second of
// the door's clock at which something of the call is due, since nothing the door shows
// or decides changes between those seconds. A key, a caller's byte, a watcher or a
// hang-up ends the wait sooner.
//
// What is due: the status line's clock, the minutes left changing (and with them the
// watchers' minutes, the five-minute warning and the end of the call's time), the
// inactivity limit of GETLINE and PRESSKEY, and a prompt's own four minutes. The wait
// is the same second by second as before for a line that must be looked at to notice a
// lost carrier (a serial device's DCD), and in a chat, whose clock is stopped.
#pragma once

namespace hw {

struct DoorKit;

// Milliseconds from now to the start of that second (1 to kMostQuietSeconds * 1000).
int msToNextDue(DoorKit& k);

// However quiet the call, it looks at its clock at least this often.
inline constexpr int kMostQuietSeconds = 60;

}  // namespace hw
