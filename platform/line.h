// The host end of a serial port: what the UART's transmitter feeds and its receiver
// reads. A line is a serial device, an inherited descriptor (a socket the BBS handed
// over, standard input and output), a filter over another line (telnet, UTF-8), or a
// test's scripted caller.
#pragma once

#include <cstddef>
#include <string_view>

namespace hw {

// The modem's status lines as the UART's modem status register shows them.
struct ModemLines {
    bool dcd = true;  // carrier: the connection is there
    bool cts = true;  // clear to send
    bool dsr = true;
    bool ri = false;
};

class Line {
public:
    virtual ~Line() = default;

    // Takes up to `size` received bytes without waiting; 0 when none came.
    virtual std::size_t receive(char* into, std::size_t size) = 0;
    // Queues bytes to go out; they leave at the next flush.
    virtual void send(std::string_view bytes) = 0;
    // Hands queued bytes to the host, waiting up to `waitMs` for it to take some when it
    // is full. Bytes for a line that is gone are dropped.
    virtual void flush(int waitMs) = 0;
    // Bytes queued and not yet taken by the host.
    virtual std::size_t pending() const = 0;
    // What the line last learned of the modem's status lines; no system call.
    virtual ModemLines modemLines() = 0;
    // Looks at the status lines again, after waiting up to `waitMs` for them to change
    // (a program holding off for CTS waits here).
    virtual void refreshModemLines(int /*waitMs*/) {}

    // The UART's modem control outputs and its line settings.
    virtual void setModemControl(bool /*dtr*/, bool /*rts*/) {}
    virtual void setSpeed(long /*bitsPerSecond*/) {}

    // A descriptor that turns readable when bytes (or a hang-up) arrive, or -1.
    virtual int inputFd() const { return -1; }
};

}  // namespace hw
