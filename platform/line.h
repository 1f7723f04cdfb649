// The host end of a serial port: what the UART's transmitter feeds and its receiver
// reads. A line is a serial device, an inherited descriptor (a socket the BBS handed
// over, standard input and output), a filter over another line (telnet, UTF-8), or a
// test's scripted caller.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

#include "platform/room_wait.h"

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
    // is full; input that comes meanwhile ends the wait. Bytes for a line that is gone
    // are dropped.
    virtual void flush(int waitMs) = 0;
    // Bytes queued and not yet taken by the host.
    virtual std::size_t pending() const = 0;
    // Whether flush() waits for the host for real (a descriptor), so that a program
    // with nothing else to do may wait there for its output to go out.
    virtual bool waitsForHost() const { return false; }
    // What a program with nothing else to do waits for, up to `waitMs`, while bytes
    // are queued that the host does not take yet; the program's other input ends that
    // wait too, and the next flush hands on what the host took meanwhile.
    virtual RoomWait roomWait(int waitMs) { return {-1, std::int64_t{waitMs} * 1000}; }

    // How many more bytes may be queued now. A line that paces itself holds at most
    // about a tenth of a second of its own time ahead of the caller, counting what it
    // queues and what the host still holds; the others take any amount.
    static constexpr std::size_t kAnyAmount = std::numeric_limits<std::size_t>::max();
    virtual std::size_t room() { return kAnyAmount; }
    // True when everything sent has left: nothing queued here, nothing in the host.
    virtual bool drained() { return pending() == 0; }
    // Whether looking for input now is worth what it costs. A line whose look is a
    // system call says yes every few milliseconds only; at a wait it is always looked at.
    virtual bool lookDue() { return true; }
    // What lookDue() would say now, without taking the look.
    virtual bool lookIsDue() const { return true; }
    // For the sysop's log: what is queued and the status lines, in a few words.
    virtual std::string describe() { return std::to_string(pending()) + " bytes queued"; }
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
    // Whether the line can lose its carrier, or take bytes, without a descriptor turning
    // readable (a serial device's DCD; a line with no descriptor), so that a program with
    // nothing to do must still look at it every second.
    virtual bool needsTimedLooks() const { return inputFd() < 0; }
};

}  // namespace hw
