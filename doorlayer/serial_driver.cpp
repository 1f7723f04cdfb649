#include "doorlayer/serial_driver.h"

#include <algorithm>

#include "doorlayer/door_kit.h"
#include "doorlayer/leave.h"
#include "doorlayer/transmit_wait.h"

namespace hw {

namespace {

constexpr std::uint16_t kPicCommand = 0x20, kPicMask = 0x21;
constexpr std::uint8_t kEndOfInterrupt = 0x20;
constexpr std::uint8_t kFifoOnTrigger14 = 0xC1;
constexpr std::uint8_t kDtrRtsOut2 = 0x0B;
constexpr std::uint8_t kReceivedDataInterrupt = 0x01;
constexpr std::uint8_t kDivisorAccess = 0x80;
constexpr std::uint8_t kDataReady = 0x01, kTransmitterEmpty = 0x20;
constexpr std::uint8_t kClearToSend = 0x10, kCarrierDetect = 0x80;
constexpr long kDivisorClock = 115200;

struct StandardPort {
    std::uint16_t base;
    int irq;
};
constexpr StandardPort kStandard[2] = {{0x3F8, 4}, {0x2F8, 3}};

std::uint16_t nextIndex(std::uint16_t i) { return static_cast<std::uint16_t>((i + 1) % SerialDriver::kRingSize); }

bool uartAnswers(PortBus& bus, const SerialDriver& d)
{
    return !(bus.inp(d.rbr) == 0xFF && bus.inp(d.lsr) == 0xFF && bus.inp(d.lcr) == 0xFF);
}

void testCarrier(DoorKit& k)
{
    if (!(k.os.ports.inp(k.serial.msr) & kCarrierDetect)) CARRIER(k);
}

// The receive interrupt: drains the UART's FIFO into the ring. A byte that finds the
// ring full is dropped, so the 2399 oldest unread bytes stay as they came.
void receiveInterrupt(PortBus& bus, SerialDriver& d)
{
    do {
        const std::uint8_t b = bus.inp(d.rbr);
        const std::uint16_t next = nextIndex(d.head);
        if (next != d.tail) {
            d.ring[d.head] = b;
            d.head = next;
        }
    } while (bus.inp(d.lsr) & kDataReady);
    bus.outp(kPicCommand, kEndOfInterrupt);
}

// Holds off while the modem drops CTS. A modem that drops its carrier meanwhile ends
// the wait, and the call.
void waitForClearToSend(DoorKit& k)
{
    PortBus& bus = k.os.ports;
    std::uint8_t status = bus.inp(k.serial.msr);
    if (status & kClearToSend) return;
    TransmitWait wait(k);
    while (!((status = bus.inp(k.serial.msr)) & kClearToSend)) {
        if (!(status & kCarrierDetect)) CARRIER(k);
        wait.step();
    }
}

// Until the transmitter takes more: the line status register's THRE.
void waitForTransmitter(DoorKit& k)
{
    PortBus& bus = k.os.ports;
    if (bus.inp(k.serial.lsr) & kTransmitterEmpty) return;
    TransmitWait wait(k);
    do wait.step();
    while (!(bus.inp(k.serial.lsr) & kTransmitterEmpty));
}

// One byte, register by register: CTS, THRE, the data register.
void transmit(DoorKit& k, std::uint8_t byte)
{
    waitForClearToSend(k);
    waitForTransmitter(k);
    k.os.ports.outp(k.serial.rbr, byte);
}

}  // namespace

void fitCommPort(DoorKit& k)
{
    const int com = k.session.comPort;
    SerialRequest r;
    r.comNumber = com;
    r.named = k.session.namedLine;
    r.ansiCaller = k.session.graphics == 1;
    if (com == 1 || com == 2) {
        r.base = kStandard[com - 1].base;
        r.irq = kStandard[com - 1].irq;
    } else if ((com == 3 || com == 4) && k.config.commIrq >= 2 && k.config.commIrq <= 7) {
        r.base = static_cast<std::uint16_t>(k.config.commBase);
        r.irq = k.config.commIrq;
    } else {
        return;
    }
    k.os.ports.fitSerialPort(r);
}

int COMINIT(DoorKit& k, int portIndex, std::int32_t speed, int irq, int base)
{
    SerialDriver& d = k.serial;
    PortBus& bus = k.os.ports;
    d.portIndex = portIndex;
    d.speed = speed;
    d.irq = irq;
    d.base = static_cast<std::uint16_t>(base);
    d.head = d.tail = 0;

    if (portIndex == 0 || portIndex == 1) {
        d.base = kStandard[portIndex].base;
        d.irq = kStandard[portIndex].irq;
    } else if (portIndex == 2 || portIndex == 3) {
        if (irq < 2 || irq > 7) return 1;
    } else {
        return 1;
    }
    d.vector = static_cast<std::uint8_t>(d.irq + 8);
    d.disableBit = static_cast<std::uint8_t>(1u << d.irq);
    d.enableMask = static_cast<std::uint8_t>(~d.disableBit);

    d.rbr = d.base;
    d.ier = d.base + 1;
    d.fcr = d.base + 2;
    d.lcr = d.base + 3;
    d.mcr = d.base + 4;
    d.lsr = d.base + 5;
    d.msr = d.base + 6;

    if (!uartAnswers(bus, d)) return 1;

    d.savedVector = bus.interruptVector(d.vector);
    bus.setInterruptVector(d.vector, [&bus, &d] { receiveInterrupt(bus, d); });
    bus.outp(d.fcr, kFifoOnTrigger14);
    bus.outp(d.mcr, kDtrRtsOut2);
    bus.outp(d.ier, kReceivedDataInterrupt);
    bus.outp(kPicMask, static_cast<std::uint8_t>(bus.inp(kPicMask) & d.enableMask));
    d.installed = 1;
    return 0;
}

int COMPARAMS(DoorKit& k, int parity, int dataBits)
{
    SerialDriver& d = k.serial;
    PortBus& bus = k.os.ports;
    if (d.portIndex < 0 || d.portIndex > 3 || parity > 1 || dataBits > 8 || d.speed < 2) return 2;
    if (!uartAnswers(bus, d)) return 1;
    const std::uint8_t control = static_cast<std::uint8_t>((parity == 1 ? 0x18 : 0) + (dataBits - 5));
    // Faster than the UART's clock allows is as fast as it goes.
    const long divisor = std::max(1L, kDivisorClock / d.speed);
    bus.outp(d.lcr, kDivisorAccess);
    bus.outp(d.base, static_cast<std::uint8_t>(divisor & 0xFF));
    bus.outp(d.base + 1, static_cast<std::uint8_t>((divisor >> 8) & 0xFF));
    bus.outp(d.lcr, control);
    return 0;
}

void COMDONE(DoorKit& k)
{
    SerialDriver& d = k.serial;
    if (!d.installed) return;
    PortBus& bus = k.os.ports;
    bus.outp(d.ier, 0);
    bus.outp(d.fcr, 0);
    bus.outp(kPicMask, static_cast<std::uint8_t>(bus.inp(kPicMask) | d.disableBit));
    bus.setInterruptVector(d.vector, d.savedVector);
    d.savedVector = nullptr;
    // The modem control register keeps DTR and RTS up: the modem holds the call.
    d.installed = 0;
}

void COMSEND(DoorKit& k, std::uint8_t byte)
{
    if (!k.serial.installed) return;
    testCarrier(k);
    transmit(k, byte);
    k.os.ports.interruptPoint();
}

// The same as COMSEND byte by byte, a burst at a time: each THRE lets the FIFO take
// as many bytes as it holds in one string output to the data register, with CTS
// looked at before each burst and an interrupt point after it.
void COMSENDSTR(DoorKit& k, std::string_view text)
{
    if (!k.serial.installed || text.empty()) return;
    testCarrier(k);
    PortBus& bus = k.os.ports;
    while (!text.empty()) {
        waitForClearToSend(k);
        waitForTransmitter(k);
        text.remove_prefix(bus.outsb(k.serial.rbr, text));
        bus.interruptPoint();
    }
}

int COMREAD(DoorKit& k)
{
    testCarrier(k);
    SerialDriver& d = k.serial;
    const std::uint16_t head = d.head;
    if (head == d.tail) return -1;
    const std::uint8_t b = d.ring[d.tail];
    d.tail = nextIndex(d.tail);
    return b;
}

int COMEMPTY(DoorKit& k)
{
    SerialDriver& d = k.serial;
    if (d.head != d.tail) return 0;
    // A caller who hangs up at a prompt ends the call at the next poll rather than when
    // the inactivity limit runs out.
    if (d.installed) testCarrier(k);
    return 1;
}

int COMPEEK(DoorKit& k)
{
    if (auto key = k.os.console.peekKey()) return key->code();
    const SerialDriver& d = k.serial;
    const std::uint16_t head = d.head;
    if (head != d.tail) return d.ring[d.tail];
    return 0;
}

}  // namespace hw
