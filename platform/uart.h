// A 16550 UART on the port bus, eight registers from its base address, with a host
// line on its serial side. What it does when the program touches a register is the
// chip's; the liberties are time and depth: the transmitter's FIFO is as deep as the
// line lets it be (the line holds about a tenth of a second of its time ahead of the
// caller), takes a string output to the data register in one piece (as many bytes as
// fit), and is handed to the line at an interrupt point or when it fills, rather than a
// system call per byte; the receiver takes what the line has at an interrupt point.
//
// The line status register tells the program what the chip would: THRE while the FIFO
// has room, TEMT once every byte has left (handed on and taken by the host); a read of
// it while the FIFO is full waits a little for the line, so that a program polling for
// THRE costs no CPU.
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
    std::size_t writeBlock(std::uint16_t port, std::string_view bytes) override;
    void service() override;
    void serviceIfDue() override
    {
        if (line_->lookDue()) service();
    }
    std::string describe() override;
    bool interruptAsserted() const override;
    bool inputMayArrive() const override { return dataReady() || line_->lookIsDue(); }
    int inputFd() const override { return line_->inputFd(); }
    bool needsTimedLooks() const override { return line_->needsTimedLooks(); }
    bool holdsOutput() const override
    {
        return (txCount_ != 0 || line_->pending() != 0) && line_->waitsForHost();
    }
    RoomWait roomWait(int maxMs) override { return line_->roomWait(maxMs); }

    Line& line() { return *line_; }
    // The line speed the divisor latch sets, 0 while it holds 0.
    long speed() const;

    // The most bytes the transmitter queues before it waits for the line.
    static constexpr std::size_t kTransmitQueue = 65536;
    // A burst at least this long into an empty FIFO goes to the line at once.
    static constexpr std::size_t kHandOnAtOnce = 4096;
    // Bytes taken from the line at one interrupt point.
    static constexpr std::size_t kReceiveChunk = 4096;

private:
    bool dataReady() const { return rxPos_ < rxCount_; }
    std::uint8_t lineStatus();
    std::uint8_t takeModemStatus();
    void refreshModemLines();
    void makeRoom();
    void handOn();
    void lookAtLine();
    void divisorChanged();

    std::uint16_t base_;
    std::unique_ptr<Line> line_;
    std::uint8_t dll_ = 0, dlm_ = 0, ier_ = 0, lcr_ = 0, mcr_ = 0, fcr_ = 0, scratch_ = 0;
    std::uint8_t msr_ = 0;        // status lines in bits 4-7, their changes in 0-3
    std::uint8_t lastRbr_ = 0;
    long speedSet_ = 0;
    std::array<char, kReceiveChunk> rx_;  // rx_[rxPos_ .. rxCount_) received, not yet read
    std::size_t rxPos_ = 0, rxCount_ = 0;
    std::array<char, kTransmitQueue> tx_;  // transmitted and not yet handed to the line
    std::size_t txCount_ = 0;
    std::size_t txRoom_ = kTransmitQueue;  // what the FIFO may hold as the line stands
    bool lineDrained_ = true;              // the line and the host had sent everything
};

}  // namespace hw
