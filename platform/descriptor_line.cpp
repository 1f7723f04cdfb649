#include "platform/descriptor_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/hangup.h"
#include "platform/raw_mode.h"

namespace hw {

namespace {

int nonBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0 && !(flags & O_NONBLOCK)) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    return flags;
}

std::int64_t nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

DescriptorLine::DescriptorLine(int in, int out, bool owned, bool rawTerminal) : in_(in), out_(out), owned_(owned)
{
    // Our own reads and writes never block; the flags go back at the end, since the
    // descriptors may be shared with the BBS.
    inFlags_ = nonBlocking(in_);
    if (out_ != in_) outFlags_ = nonBlocking(out_);
    termios t;
    if (rawTerminal && ::isatty(in_) && ::tcgetattr(in_, &t) == 0) {
        savedTerminal_ = t;
        const termios raw = rawMode(t, 1);
        ::tcsetattr(in_, TCSANOW, &raw);
    }
}

DescriptorLine::~DescriptorLine()
{
    flushLast();
    if (savedTerminal_) ::tcsetattr(in_, TCSANOW, &*savedTerminal_);
    // In the reverse order of taking them: the two may share one open file.
    if (out_ != in_ && outFlags_ >= 0) ::fcntl(out_, F_SETFL, outFlags_);
    if (inFlags_ >= 0) ::fcntl(in_, F_SETFL, inFlags_);
    if (owned_) {
        ::close(in_);
        if (out_ != in_) ::close(out_);
    }
}

void DescriptorLine::flushLast()
{
    const std::int64_t until = nowMs() + kLastFlushMs;
    while (pending() > 0 && !gone_) {
        const std::int64_t left = until - nowMs();
        if (left <= 0) break;
        flush(static_cast<int>(left));
    }
}

std::size_t DescriptorLine::receive(char* into, std::size_t size)
{
    while (!gone_ && size > 0) {
        const ssize_t n = ::read(in_, into, size);
        if (n > 0) return static_cast<std::size_t>(n);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
        // End of input, or an error such as the EIO of a terminal that hung up.
        gone_ = true;
    }
    return 0;
}

void DescriptorLine::send(std::string_view bytes)
{
    if (gone_) return;
    if (sent_ == queue_.size()) {
        queue_.clear();
        sent_ = 0;
    }
    queue_.append(bytes);
}

void DescriptorLine::flush(int waitMs)
{
    bool waited = false;
    while (!gone_ && sent_ < queue_.size()) {
        const ssize_t n = ::write(out_, queue_.data() + sent_, queue_.size() - sent_);
        if (n > 0) {
            sent_ += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            if (hangupSignalled()) break;
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (waited || waitMs <= 0 || hangupSignalled()) break;
            pollfd p{out_, POLLOUT, 0};
            ::poll(&p, 1, waitMs);
            waited = true;
            continue;
        }
        gone_ = true;  // EPIPE and the like: the peer is gone
    }
    if (gone_) {
        queue_.clear();
        sent_ = 0;
    } else if (sent_ == queue_.size()) {
        queue_.clear();
        sent_ = 0;
    }
}

ModemLines DescriptorLine::modemLines()
{
    ModemLines m;
    m.dcd = !gone_ && !hangupSignalled();
    return m;
}

std::unique_ptr<SerialDeviceLine> SerialDeviceLine::open(const std::string& path, bool ignoreDcd, std::string& error)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return nullptr;
    }
    termios saved;
    if (!::isatty(fd) || ::tcgetattr(fd, &saved) != 0) {
        error = path + ": not a serial device";
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<SerialDeviceLine>(fd, saved, ignoreDcd);
}

SerialDeviceLine::SerialDeviceLine(int fd, const termios& saved, bool ignoreDcd)
    : DescriptorLine(fd, fd, true, false), saved_(saved), ignoreDcd_(ignoreDcd)
{
    termios t = saved;
    ::cfmakeraw(&t);
    t.c_cflag &= ~(CSIZE | PARENB | CSTOPB | HUPCL);
    // CLOCAL: the kernel neither waits for DCD nor hangs up on it; the door reads DCD
    // itself. CRTSCTS: the kernel holds output while the modem drops CTS.
    t.c_cflag |= CS8 | CREAD | CLOCAL | CRTSCTS;
    t.c_cc[VMIN] = 1;  // non-blocking: EAGAIN when nothing came, end of input on hang-up
    t.c_cc[VTIME] = 0;
    ::tcsetattr(fd, TCSANOW, &t);
    readModemLines();
}

SerialDeviceLine::~SerialDeviceLine()
{
    flushLast();
    // Its settings back, except that closing must not hang up the modem.
    termios t = saved_;
    t.c_cflag &= ~HUPCL;
    ::tcsetattr(in_, TCSANOW, &t);
}

void SerialDeviceLine::readModemLines()
{
    int bits = 0;
    if (::ioctl(in_, TIOCMGET, &bits) == 0) modemBits_ = bits;
    else modemLinesKnown_ = false;
}

std::size_t SerialDeviceLine::receive(char* into, std::size_t size)
{
    const std::size_t n = DescriptorLine::receive(into, size);
    if (modemLinesKnown_) readModemLines();
    return n;
}

void SerialDeviceLine::refreshModemLines(int waitMs)
{
    if (!modemLinesKnown_) return;
    if (waitMs > 0) ::poll(nullptr, 0, waitMs);
    readModemLines();
}

ModemLines SerialDeviceLine::modemLines()
{
    ModemLines m = DescriptorLine::modemLines();
    if (!modemLinesKnown_) return m;
    if (!ignoreDcd_) m.dcd = m.dcd && (modemBits_ & TIOCM_CD);
    m.cts = modemBits_ & TIOCM_CTS;
    m.dsr = modemBits_ & TIOCM_DSR;
    m.ri = modemBits_ & TIOCM_RI;
    return m;
}

void SerialDeviceLine::setModemControl(bool dtr, bool rts)
{
    if (!modemLinesKnown_) return;
    int set = (dtr ? TIOCM_DTR : 0) | (rts ? TIOCM_RTS : 0);
    int clear = (dtr ? 0 : TIOCM_DTR) | (rts ? 0 : TIOCM_RTS);
    if (set) ::ioctl(in_, TIOCMBIS, &set);
    if (clear) ::ioctl(in_, TIOCMBIC, &clear);
}

void SerialDeviceLine::setSpeed(long bps)
{
    static constexpr struct {
        long bps;
        speed_t code;
    } kSpeeds[] = {{300, B300},     {600, B600},     {1200, B1200},   {2400, B2400},   {4800, B4800},
                   {9600, B9600},   {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}};
    speed_t code = B300;
    for (const auto& s : kSpeeds)
        if (s.bps <= bps) code = s.code;  // the fastest standard speed not above the divisor's
    termios t;
    if (::tcgetattr(in_, &t) != 0) return;
    ::cfsetispeed(&t, code);
    ::cfsetospeed(&t, code);
    ::tcsetattr(in_, TCSANOW, &t);
}

}  // namespace hw
