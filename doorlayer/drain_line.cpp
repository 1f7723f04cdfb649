/*
 * Polls the UART's line status until the transmitter is wholly idle, sleeping and stepping a
 * TransmitWait between looks.
 */
#include "doorlayer/drain_line.h"

#include "doorlayer/door_kit.h"
#include "doorlayer/transmit_wait.h"

namespace hw {

namespace {
constexpr std::uint8_t kTransmitterIdle = 0x20 | 0x40;  // THRE and TEMT
constexpr int kDrainStepMs = 5;
}  // namespace

void drainCallerLine(DoorKit& k)
{
    if (!k.serial.installed || k.session.localMode) return;
    PortBus& bus = k.os.ports;
    bus.poll();
    // Both bits must be set: with THRE alone the last byte may still be shifting out.
    if ((bus.inp(k.serial.lsr) & kTransmitterIdle) == kTransmitterIdle) return;
    TransmitWait wait(k);
    do {
        k.os.clock.sleepFor(kDrainStepMs);
        wait.step();
    } while ((bus.inp(k.serial.lsr) & kTransmitterIdle) != kTransmitterIdle);
}

}  // namespace hw
