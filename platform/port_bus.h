// The PC's I/O port bus: inp and outp reach whatever device sits at a port; a port
// with nothing behind it reads FFh, as an empty slot does. The bus carries the
// interrupt vector table and an 8259 interrupt controller at ports 20h and 21h.
//
// Devices that raise interrupts have their handlers run at an interrupt point, which
// the program passes whenever it polls the bus (poll(), at every wait) and at the
// points it marks in its work (interruptPoint(), at every burst it transmits and every
// line it shows): a handler never runs in the middle of the main program's code, so the
// program and its handler share data the way they would with interrupts off everywhere
// but at those points.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/room_wait.h"

namespace hw {

// What an interrupt vector points at.
using InterruptHandler = std::function<void()>;

// A device on the bus, answering a range of ports.
class PortDevice {
public:
    virtual ~PortDevice() = default;
    virtual std::uint8_t read(std::uint16_t port) = 0;
    virtual void write(std::uint16_t port, std::uint8_t value) = 0;
    // A string output to one port (the processor's REP OUTSB): the bytes in order, as
    // many as the device takes, which is all of them unless it says fewer.
    virtual std::size_t writeBlock(std::uint16_t port, std::string_view bytes)
    {
        for (const char b : bytes) write(port, static_cast<std::uint8_t>(b));
        return bytes.size();
    }
    // Brings the device up to date with the host at an interrupt point: input taken in,
    // output handed on, status lines read again.
    virtual void service() {}
    // The same at an interrupt point in the program's work, where a device whose look
    // at the host costs a system call may let it wait a few milliseconds.
    virtual void serviceIfDue() { service(); }
    // True while the device holds its interrupt line up.
    virtual bool interruptAsserted() const { return false; }
    // Whether the next interrupt point in the program's work may bring the device
    // something new: false only while it holds nothing unread and its look at the host
    // is not due, so that work between now and then cannot be told from work done at
    // once.
    virtual bool inputMayArrive() const { return true; }
    // A descriptor that becomes readable when the device has something new, or -1.
    virtual int inputFd() const { return -1; }
    // Whether the device may have something new without that descriptor turning
    // readable, so that a wait must end every second to look (see Line::needsTimedLooks).
    virtual bool needsTimedLooks() const { return inputFd() < 0; }
    // Output the host has not taken yet (a line that runs ahead of its caller as far as
    // it may), and what a wait of up to `maxMs` for the host to take more waits for.
    // The program's waiter waits for that or for any of its input, so that the caller's
    // key, the sysop's and a watcher's all end the wait.
    virtual bool holdsOutput() const { return false; }
    virtual RoomWait roomWait(int maxMs) { return {-1, std::int64_t{maxMs} * 1000}; }
    // For the sysop's log: the state of what the device drives on the host.
    virtual std::string describe() { return {}; }
};

// The 8259: interrupt mask register at 21h, commands at 20h. Only what the PC's BIOS
// leaves set up matters here: eight lines, fixed priority (IRQ 0 highest), vector
// base 08h, and the non-specific end of interrupt (20h written to port 20h).
class InterruptController {
public:
    std::uint8_t read(std::uint16_t port) const;
    void write(std::uint16_t port, std::uint8_t value);
    // The line to serve now, given the lines held up: unmasked, and of higher priority
    // than any interrupt still in service. -1 when none.
    int acknowledge(std::uint8_t requests);
    // No line is held up: what acknowledge(0) would do, without the look at priorities.
    void noRequests() { irr_ = 0; }
    std::uint8_t mask() const { return imr_; }
    std::uint8_t inService() const { return isr_; }

private:
    std::uint8_t imr_ = 0xB8;  // as the BIOS leaves it: timer, keyboard, cascade and diskette on
    std::uint8_t isr_ = 0;
    std::uint8_t irr_ = 0;
    bool readIsr_ = false;     // OCW3 chose the in-service register for reads of 20h
};

// Asked by the door layer for the serial port it is about to open: the host end of
// COMn is fitted at the port's base address, or nothing is (the slot stays empty).
struct SerialRequest {
    int comNumber = 0;        // 1 to 4
    std::uint16_t base = 0;
    int irq = 0;
    // The caller's line as the drop file names it: DOOR.SYS's "COM0:STDIO", "COM0:SOCKETn"
    // and "COM0:HANDLEn", DOOR32.SYS's comm type 1 or 2 with its handle.
    struct NamedLine {
        enum class Kind { None, Stdio, Descriptor } kind = Kind::None;
        int fd = -1;
        bool serialPort = false;  // the descriptor is a serial port (DOOR32.SYS comm type 1)
        bool telnet = false;      // the descriptor carries telnet (DOOR32.SYS comm type 2)
        std::string where;        // for the sysop: "DOOR32.SYS comm type 2"
    } named;
    // The caller takes ANSI: only such a terminal is asked where its cursor is.
    bool ansiCaller = false;
};

// What the wiring found of the line it fitted, for the sysop: the line and the
// caller's character set, each in full (with how it was found) and in a word.
struct FittedLine {
    std::string line, charset;           // "fd:5 (DOOR32.SYS comm type 2), telnet"
    std::string lineWord, charsetWord;   // "telnet", "UTF-8"
    std::string logged;                  // as the call's line in the log names it: "fd:5 telnet"
};

class PortBus {
public:
    PortBus() = default;
    PortBus(const PortBus&) = delete;
    PortBus& operator=(const PortBus&) = delete;
    ~PortBus();

    std::uint8_t inp(std::uint16_t port)
    {
        if (port < kDecoded && slots_[port]) return slots_[port]->read(port);
        return port == 0x20 || port == 0x21 ? pic_.read(port) : 0xFF;
    }
    void outp(std::uint16_t port, std::uint8_t value)
    {
        if (port < kDecoded && slots_[port]) slots_[port]->write(port, value);
        else if (port == 0x20 || port == 0x21) pic_.write(port, value);
    }
    // Bytes written one after another to one port; how many the device took.
    std::size_t outsb(std::uint16_t port, std::string_view bytes)
    {
        if (port < kDecoded && slots_[port]) return slots_[port]->writeBlock(port, bytes);
        for (const char b : bytes) outp(port, static_cast<std::uint8_t>(b));
        return bytes.size();
    }

    InterruptHandler interruptVector(int number) const { return vectors_[static_cast<std::size_t>(number & 0xFF)]; }
    void setInterruptVector(int number, InterruptHandler handler)
    {
        vectors_[static_cast<std::size_t>(number & 0xFF)] = std::move(handler);
    }

    // Puts a device at ports first .. first + count - 1 wired to an IRQ line (-1: none).
    // Ports already taken (the interrupt controller's among them) are refused: false.
    bool attach(std::unique_ptr<PortDevice> device, std::uint16_t first, int count, int irq);

    // The interrupt point of a wait: every device serviced, then every interrupt that is
    // due run through its vector. True when a handler ran.
    bool poll();
    // An interrupt point in the program's work: the same, except that devices look at
    // the host only when it is due (see PortDevice::serviceIfDue). Cheap enough for every
    // burst of output.
    bool interruptPoint()
    {
        if (devices_.empty()) return false;
        bool asking = false;
        for (auto& d : devices_) {
            d.device->serviceIfDue();
            asking = asking || d.device->interruptAsserted();
        }
        // Nearly every point in the work finds no device asking: that answer is quick.
        if (!asking) {
            pic_.noRequests();
            return false;
        }
        return runDueInterrupts();
    }

    // Whether an interrupt point now may bring a device's input (see
    // PortDevice::inputMayArrive).
    bool inputMayArrive() const
    {
        for (const auto& d : devices_)
            if (d.device->interruptAsserted() || d.device->inputMayArrive()) return true;
        return false;
    }

    // The first descriptor a device waits on, or -1 (for the platform's waiter).
    int inputFd() const;
    // Whether a device must be looked at every second (see PortDevice::needsTimedLooks).
    bool needsTimedLooks() const;
    // Whether a device holds output its host has not taken, and what a wait for its
    // host waits for (see PortDevice::roomWait).
    bool holdsOutput() const;
    RoomWait roomWait(int maxMs);
    // What the device at the port says of its host side; empty when none is there.
    std::string describeDevice(std::uint16_t port)
    {
        return port < kDecoded && slots_[port] ? slots_[port]->describe() : std::string();
    }

    // How serial ports are fitted: the program's main gives the host lines, a test its
    // scripted one. Without wiring every serial slot stays empty.
    using SerialWiring = std::function<std::unique_ptr<PortDevice>(const SerialRequest&)>;
    void setSerialWiring(SerialWiring wiring) { wiring_ = std::move(wiring); }
    // Fits the port's device if the wiring gives one and its ports are free.
    void fitSerialPort(const SerialRequest& request);
    // Why the wiring fitted nothing for the port last asked for (the host line that
    // would not open), as the wiring says it; for the sysop's message. Empty otherwise.
    void noteFitFailure(std::string why) { fitFailure_ = std::move(why); }
    const std::string& fitFailure() const { return fitFailure_; }
    // What the wiring says of the line it fitted; empty when it said nothing.
    void noteFitted(FittedLine fitted) { fitted_ = std::move(fitted); }
    const FittedLine& fitted() const { return fitted_; }

    InterruptController& controller() { return pic_; }

private:
    bool runDueInterrupts();
    static constexpr std::uint16_t kDecoded = 0x400;  // the PC decodes ten address lines
    struct Fitted {
        std::unique_ptr<PortDevice> device;
        int irq;
    };
    std::array<PortDevice*, kDecoded> slots_{};
    std::vector<Fitted> devices_;
    std::array<InterruptHandler, 256> vectors_{};
    InterruptController pic_;
    SerialWiring wiring_;
    std::string fitFailure_;
    FittedLine fitted_;
};

// A bus with nothing but the interrupt controller on it (a local session, a test).
using EmptyBus = PortBus;

}  // namespace hw
