/*
 * Times one wait from the moment the object is built; each step polls the ports, redraws the
 * console when due and checks two limits. Passing either one reports the device's state to the
 * sysop and ends the call through CARRIER.
 */
#include "doorlayer/transmit_wait.h"

#include <string>

#include "doorlayer/door_kit.h"
#include "doorlayer/leave.h"
#include "doorlayer/sysop_notes.h"
#include "doorlayer/time_limit.h"

namespace hw {

namespace {

[[noreturn]] void lineStalled(DoorKit& k, const char* what)
{
    const std::string state = k.os.ports.describeDevice(k.serial.base);
    tellSysop(k, "the caller's line " + std::string(what) + " (" + state + "); the call ends as on a lost carrier");
    CARRIER(k);
}

}  // namespace

// start_ is never moved afterwards, so a new wait needs a new object to get the full limits.
TransmitWait::TransmitWait(DoorKit& k) : k_(k), start_(k.os.clock.millis()), lastRedraw_(start_) {}

void TransmitWait::step()
{
    k_.os.ports.poll();
    const std::int64_t now = k_.os.clock.millis();
    if (now - lastRedraw_ >= kRedrawMs) {
        k_.os.console.refresh();
        lastRedraw_ = now;
    }
    const std::int64_t waited = now - start_;
    if (waited >= kStallLimitMs) lineStalled(k_, "took nothing for 240 seconds");
    // The chat stops the clock, as TIMELEFT knows.
    if (waited >= kTimeUpStallMs && k_.session.chatActive == 0 && minutesLeftNow(k_) <= 0)
        lineStalled(k_, "took nothing while the call's time ran out");
}

}  // namespace hw
