// Lines on host descriptors: an inherited descriptor (a socket the BBS handed over,
// standard input and output, a terminal) and a serial device.
//
// Carrier is the connection: end of input, an error or a hang-up on the descriptor,
// and SIGHUP or SIGTERM (platform/hangup.h) all drop it for good.
#pragma once

#include <termios.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/line.h"

namespace hw {

class DescriptorLine : public Line {
public:
    // Reads `in`, writes `out` (the same descriptor for a socket). Owned descriptors
    // are closed at the end; a terminal is put in raw mode for the call and given its
    // settings back after.
    DescriptorLine(int in, int out, bool owned, bool rawTerminal = true);
    ~DescriptorLine() override;
    DescriptorLine(const DescriptorLine&) = delete;
    DescriptorLine& operator=(const DescriptorLine&) = delete;

    std::size_t receive(char* into, std::size_t size) override;
    void send(std::string_view bytes) override;
    void flush(int waitMs) override;
    std::size_t pending() const override { return queue_.size() - sent_; }
    ModemLines modemLines() override;
    int inputFd() const override { return gone_ ? -1 : in_; }

    bool gone() const { return gone_; }
    // How long the end of a call waits for a slow peer to take the last bytes.
    static constexpr int kLastFlushMs = 3000;

protected:
    // Waits (up to kLastFlushMs) for the peer to take what is still queued.
    void flushLast();
    int in_, out_;
    bool gone_ = false;

private:
    bool owned_;
    int inFlags_ = -1, outFlags_ = -1;
    std::optional<termios> savedTerminal_;
    std::string queue_;
    std::size_t sent_ = 0;
};

// A serial port of the host: raw 8N1 at the speed of the UART's divisor, CTS flow in
// the kernel, DCD read from the modem lines (unless told to ignore it, for cables
// without it), DTR and RTS set as the UART's modem control says. Closing leaves DTR
// as it is, so the modem keeps the call for the BBS. A device that has no modem lines
// (a pseudo-terminal) has carrier while it is open.
class SerialDeviceLine final : public DescriptorLine {
public:
    // Nothing when the device cannot be opened or is not a terminal; `error` says why.
    static std::unique_ptr<SerialDeviceLine> open(const std::string& path, bool ignoreDcd, std::string& error);
    SerialDeviceLine(int fd, const termios& saved, bool ignoreDcd);
    ~SerialDeviceLine() override;

    std::size_t receive(char* into, std::size_t size) override;
    ModemLines modemLines() override;
    void refreshModemLines(int waitMs) override;
    void setModemControl(bool dtr, bool rts) override;
    void setSpeed(long bitsPerSecond) override;

private:
    void readModemLines();
    termios saved_;
    bool ignoreDcd_;
    bool modemLinesKnown_ = true;
    int modemBits_ = 0;
};

}  // namespace hw
