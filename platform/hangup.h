// The BBS's word that the caller is gone: SIGHUP (the line or its terminal hung up) or
// SIGTERM (the BBS ends the door). The handlers only note it; the lines report the
// carrier gone from then on, so the call ends through the door's own lost-carrier path
// at its next look at the line, with every record already written left whole.
#pragma once

#include <signal.h>

namespace hw {

// Installs the handlers (once; later calls do nothing). Interrupted reads and writes
// restart, waits in poll end early.
void catchHangupSignals();
bool hangupSignalled();
// A descriptor that turns readable when one of the signals comes, for a wait to watch
// beside its input: a signal that comes just before the wait begins, and so does not
// interrupt it, still ends it. -1 until the handlers are installed. A wait that found it
// readable takes what it holds (takeHangupWake), so that it wakes one wait only.
int hangupWakeFd();
// Safe in a signal handler: ends the wait in progress, or the next one if none is, as
// the hang-up signals do. A resized terminal uses it to be redrawn at once.
void wakeWaits();
void takeHangupWake();

// Ctrl-C (SIGINT) during a wait the sysop may give up on, the listener's wait for its
// caller: while a watch lives the signal is noted instead of ignored, as the door
// otherwise ignores it; afterwards it is handled as before.
class InterruptWatch {
public:
    InterruptWatch();
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;
    bool interrupted() const;

private:
    struct sigaction previous_ {};
};

}  // namespace hw
