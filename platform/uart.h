// A 16550 UART on the port bus, eight registers from its base address, with a host
// line on its serial side. What it does when the program touches a register is the
// chip's; the only liberty is time: the transmitter takes bytes into a queue that is
// handed to the line in one piece at an interrupt point (or when the queue fills),
// rather than a system call per byte, and the receiver takes what the line has at an
// interrupt point.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/line.h"
#include "platform/port_bus.h"

namespace hw {

namespace uart {
// Register offsets from the base address.
inline constexpr int kData = 0;        // receive buffer / transmit holding; divisor low with DLAB
inline constexpr int kIer = 1;         // interrupt enable; divisor high with DLAB
inline constexpr int kIirFcr = 2;      // interrupt identification (read) / FIFO control (write)
inline constexpr int kLcr = 3;
inline constexpr int kMcr = 4;
inline constexpr int kLsr = 5;
inline constexpr int kMsr = 6;
inline constexpr int kScratch = 7;

inline constexpr std::uint8_t kLcrDlab = 0x80;
inline constexpr std::uint8_t kMcrDtr = 0x01, kMcrRts = 0x02, kMcrOut2 = 0x08;
inline constexpr std::uint8_t kLsrDataReady = 0x01, kLsrThre = 0x20, kLsrTemt = 0x40;
inline constexpr std::uint8_t kMsrCts = 0x10, kMsrDsr = 0x20, kMsrRi = 0x40, kMsrDcd = 0x80;
inline constexpr long kClock = 115200;  // bits per second at divisor 1
}  // namespace uart

class Uart final : public PortDevice {
public:
    Uart(std::uint16_t base, std::unique_ptr<Line> line);
    ~Uart() override;

    std::uint8_t read(std::uint16_t port) override;
    void write(std::uint16_t port, std::uint8_t value) override;
    void service() override;
    bool interruptAsserted() const override;
    int inputFd() const override { return line_->inputFd(); }

    Line& line() { return *line_; }
    // The line speed the divisor latch sets, 0 while it holds 0.
    long speed() const;

    // Bytes the transmitter queues before it waits for the line.
    static constexpr std::size_t kTransmitQueue = 16384;
    // Bytes taken from the line at one interrupt point.
    static constexpr std::size_t kReceiveChunk = 4096;

private:
    bool dataReady() const { return rxPos_ < rx_.size(); }
    std::uint8_t lineStatus();
    std::uint8_t takeModemStatus();
    void refreshModemLines();
    void makeRoom();
    void handOn();
    void divisorChanged();

    std::uint16_t base_;
    std::unique_ptr<Line> line_;
    std::uint8_t dll_ = 0, dlm_ = 0, ier_ = 0, lcr_ = 0, mcr_ = 0, fcr_ = 0, scratch_ = 0;
    std::uint8_t msr_ = 0;        // status lines in bits 4-7, their changes in 0-3
    std::uint8_t lastRbr_ = 0;
    long speedSet_ = 0;
    std::string rx_;              // received and not yet read by the program
    std::size_t rxPos_ = 0;
    std::array<char, kTransmitQueue> tx_;  // transmitted and not yet handed to the line
    std::size_t txCount_ = 0;
};

}  // namespace hw
