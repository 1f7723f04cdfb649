// A wait of the serial driver's transmitter: for the modem's CTS, for room in the
// UART's FIFO, or for the line to have sent everything. Each step of it is an interrupt
// point (the caller's bytes come in, the sysop's screen is drawn now and then).
//
// A wait never outlasts the caller: when the line takes nothing for as long as the
// inactivity limit, or for a second while the call's time is up, the call ends as a
// lost carrier would, and what the line held is said on standard error.
#pragma once

#include <cstdint>

namespace hw {

struct DoorKit;

class TransmitWait {
public:
    static constexpr std::int64_t kStallLimitMs = 240'000;  // the inactivity limit
    static constexpr std::int64_t kTimeUpStallMs = 1'000;
    // How often the sysop's screen is drawn while output waits for the line.
    static constexpr std::int64_t kRedrawMs = 40;

    explicit TransmitWait(DoorKit& k);
    // One step: an interrupt point, the screen drawn when due, the limits checked.
    void step();

private:
    DoorKit& k_;
    std::int64_t start_;
    std::int64_t lastRedraw_;
};

}  // namespace hw
