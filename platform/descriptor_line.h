// Lines on host descriptors: an inherited descriptor (a socket the BBS handed over,
// standard input and output, a terminal) and a serial device.
//
// Carrier is the connection: end of input, an error or a hang-up on the descriptor,
// and SIGHUP or SIGTERM (platform/hangup.h) all drop it for good.
//
// Output is paced (platform/line_pacer.h): what the door queues and what the host still
// holds for the far end stay within about a tenth of a second of the line's time, so a
// caller's Ctrl-K stops a screen within that. The host's queue is read from the
// descriptor: a socket's send queue (for TCP, what is not yet sent), a pipe's contents,
// a terminal's output queue together with the line's own reckoning at its speed (a
// pseudo-terminal reports no queue).
#pragma once

#include <termios.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/line.h"
#include "platform/line_pacer.h"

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
    bool waitsForHost() const override { return true; }
    RoomWait roomWait(int waitMs) override;
    std::size_t room() override;
    bool drained() override;
    bool lookDue() override;
    bool lookIsDue() const override;
    std::string describe() override;
    ModemLines modemLines() override;
    void setSpeed(long bitsPerSecond) override { pacer_.setSpeed(bitsPerSecond); }
    int inputFd() const override { return gone_ ? -1 : in_; }

    bool gone() const { return gone_; }
    // How long the end of a call waits for a slow peer to take the last bytes.
    static constexpr int kLastFlushMs = 3000;
    // Looks for input in the midst of work come at most this often: a key typed while a
    // screen goes out is taken in within this of its arrival.
    static constexpr std::int64_t kLookIntervalUs = 1000;
    // TCP keep-alive: probes after this long without a word, this far apart, this many
    // unanswered before the connection counts as gone (about two minutes in all).
    static constexpr int kKeepAliveIdleSeconds = 60, kKeepAliveIntervalSeconds = 10, kKeepAliveProbes = 6;

    // What the host can say of the bytes it still holds for the far end.
    enum class HostQueue { None, UnixSocket, TcpSocket, Pipe, Terminal };
    HostQueue hostQueueKind() const { return hostKind_; }

protected:
    // Waits (up to kLastFlushMs) for the peer to take what is still queued.
    void flushLast();
    int in_, out_;
    bool gone_ = false;

private:
    // The host's queue now (a system call), noted for the pacer.
    std::size_t lookAtHost();
    // What the host holds, looked at again only when it may have changed.
    std::size_t hostQueued();
    bool owned_;
    int inFlags_ = -1, outFlags_ = -1;
    std::optional<termios> savedTerminal_;
    std::string queue_;
    std::size_t sent_ = 0;
    HostQueue hostKind_ = HostQueue::None;
    LinePacer pacer_;
    std::size_t hostQueued_ = 0;   // as last looked at
    std::size_t writtenSinceEmpty_ = 0;  // written since the host's queue was seen empty
    bool wroteSinceLook_ = false;
    std::int64_t lastLookUs_ = 0;  // the last look for input, on the steady clock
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
    // The same for a serial port the BBS opened and handed over by descriptor; the line
    // owns it from then on.
    static std::unique_ptr<SerialDeviceLine> adopt(int fd, bool ignoreDcd, std::string& error);
    SerialDeviceLine(int fd, const termios& saved, bool ignoreDcd);
    ~SerialDeviceLine() override;

    std::size_t receive(char* into, std::size_t size) override;
    ModemLines modemLines() override;
    // DCD falls without a word on the descriptor.
    bool needsTimedLooks() const override { return (modemLinesKnown_ && !ignoreDcd_) || DescriptorLine::needsTimedLooks(); }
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
