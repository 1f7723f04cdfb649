// The PC's I/O port bus: inp and outp reach whatever device sits at a port; a port
// with nothing behind it reads FFh, as an empty slot does. Devices that raise
// interrupts have their handlers run at an interrupt point, which the program passes
// whenever it polls the bus.
#pragma once

#include <cstdint>

namespace hw {

class PortBus {
public:
    virtual ~PortBus() = default;
    virtual std::uint8_t inp(std::uint16_t port) = 0;
    virtual void outp(std::uint16_t port, std::uint8_t value) = 0;
};

// A bus with no devices on it.
class EmptyBus final : public PortBus {
public:
    std::uint8_t inp(std::uint16_t) override { return 0xFF; }
    void outp(std::uint16_t, std::uint8_t) override {}
};

}  // namespace hw
