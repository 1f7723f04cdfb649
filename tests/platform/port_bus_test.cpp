// The bus and its interrupt controller, with a device that asks for its interrupt.
#include <gtest/gtest.h>

#include "platform/port_bus.h"

namespace hw {
namespace {

// Drives the bus with a small device whose interrupt line is set by the last byte written to it.
// One test covers which port ranges can be attached, the other follows an interrupt from request
// through mask and poll to its end.
class Requester final : public PortDevice {
public:
    std::uint8_t read(std::uint16_t) override { return 0x42; }
    void write(std::uint16_t, std::uint8_t v) override { asking = v != 0; }
    bool interruptAsserted() const override { return asking; }
    bool asking = false;
};

TEST(PortBus, EmptyPortsReadFFAndTakenOnesCannotBeTakenTwice)
{
    PortBus bus;
    EXPECT_EQ(bus.inp(0x3F8), 0xFF);
    EXPECT_TRUE(bus.attach(std::make_unique<Requester>(), 0x3F8, 8, 4));
    EXPECT_EQ(bus.inp(0x3FF), 0x42);
    EXPECT_EQ(bus.inp(0x400), 0xFF);
    // Ports 0x3FC to 0x3FF are already taken, so a partial overlap is enough to refuse the whole
    // range. The next range, 0x1E to 0x25, runs over 0x20 and 0x21.
    EXPECT_FALSE(bus.attach(std::make_unique<Requester>(), 0x3FC, 8, 3));
    EXPECT_FALSE(bus.attach(std::make_unique<Requester>(), 0x1E, 8, 3)) << "over the interrupt controller";
}

TEST(PortBus, AnInterruptRunsOnlyAtAPollUnmaskedAndUntilItsEnd)
{
    PortBus bus;
    bus.attach(std::make_unique<Requester>(), 0x2F8, 8, 3);
    int runs = 0;
    bool endIt = false;
    // Vector 0x0B is IRQ 3 plus the base of 8.
    bus.setInterruptVector(0x0B, [&] {
        ++runs;
        if (endIt) bus.outp(0x20, 0x20);
    });
    bus.outp(0x2F8, 1);
    EXPECT_FALSE(bus.poll()) << "IRQ 3 is masked as the BIOS leaves it";
    // Clearing bit 3 unmasks IRQ 3 but runs nothing by itself; the handler waits for poll().
    bus.outp(0x21, bus.inp(0x21) & ~0x08);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(bus.poll());
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(bus.poll()) << "served again before its end of interrupt";
    bus.outp(0x20, 0x0B);  // read the in-service register
    EXPECT_EQ(bus.inp(0x20), 0x08);
    bus.outp(0x20, 0x20);
    EXPECT_EQ(bus.inp(0x20), 0x00);
    endIt = true;
    EXPECT_TRUE(bus.poll());
    EXPECT_TRUE(bus.poll());
    EXPECT_EQ(runs, 3);
}

}  // namespace
}  // namespace hw
