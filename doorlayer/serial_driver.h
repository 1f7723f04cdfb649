// The serial port driver: the caller's line for a remote session, driven register by
// register through the port bus as on the PC. Received bytes come in by interrupt into
// a ring; bytes are sent by polling the transmitter. Local sessions never start it,
// and its send operations do nothing while it is not installed.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/port_bus.h"

namespace hw {

struct DoorKit;

struct SerialDriver {
    static constexpr std::size_t kRingSize = 2400;  // holds at most 2399 unread bytes

    int portIndex = 0;   // 0 to 3: COM1 to COM4
    std::int32_t speed = 0;  // a whole long: 57600 and 115200 keep their divisors
    int irq = 0;
    std::uint16_t base = 0;
    // Data (divisor low), interrupt enable (divisor high), FIFO control, line control,
    // modem control, line status, modem status.
    std::uint16_t rbr = 0, ier = 0, fcr = 0, lcr = 0, mcr = 0, lsr = 0, msr = 0;
    std::uint8_t vector = 0;
    std::uint8_t enableMask = 0xFF, disableBit = 0;
    InterruptHandler savedVector;
    int installed = 0;
    std::array<std::uint8_t, kRingSize> ring{};
    std::uint16_t head = 0;  // written only by the receive handler
    std::uint16_t tail = 0;  // written only by the program
};

int COMINIT(DoorKit& k, int portIndex, std::int32_t speed, int irq, int base);
int COMPARAMS(DoorKit& k, int parity, int dataBits);
void COMDONE(DoorKit& k);
void COMSEND(DoorKit& k, std::uint8_t byte);
void COMSENDSTR(DoorKit& k, std::string_view text);
int COMREAD(DoorKit& k);   // the oldest received byte, or -1
int COMEMPTY(DoorKit& k);  // 1 when nothing was received
int COMPEEK(DoorKit& k);   // a waiting local key, else the oldest received byte, else 0

// Before the port is opened: asks the platform to fit the host end of the COM port the
// drop file names at its address (COM1 3F8h IRQ 4, COM2 2F8h IRQ 3, COM3 and COM4 where
// the configuration says). An unknown port or IRQ fits nothing; COMINIT refuses it.
void fitCommPort(DoorKit& k);

}  // namespace hw
