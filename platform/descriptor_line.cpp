#include "platform/descriptor_line.h"

#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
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

std::int64_t nowUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

constexpr std::size_t kCompactAt = 65536;

int socketDomain(int fd)
{
    int domain = -1;
    socklen_t len = sizeof domain;
    if (::getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &domain, &len) != 0) return -1;
    return domain;
}

DescriptorLine::HostQueue hostQueueOf(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0) return DescriptorLine::HostQueue::None;
    if (S_ISSOCK(st.st_mode)) {
        const int domain = socketDomain(fd);
        if (domain == AF_INET || domain == AF_INET6) return DescriptorLine::HostQueue::TcpSocket;
        if (domain == AF_UNIX) return DescriptorLine::HostQueue::UnixSocket;
        return DescriptorLine::HostQueue::None;
    }
    if (S_ISFIFO(st.st_mode)) return DescriptorLine::HostQueue::Pipe;
    if (::isatty(fd)) return DescriptorLine::HostQueue::Terminal;
    return DescriptorLine::HostQueue::None;
}

// A caller on TCP: every write goes out at once (the door gathers its output into
// large writes itself, so Nagle's wait for an acknowledgement only holds up the end of
// a screen), and a peer that vanished without a word is found by keep-alive probes
// within a few minutes. The kernel takes no more while half of what the line may run
// ahead is still unsent, and says when it falls below that, so that a caller whose
// window is full is waited for by the kernel's word rather than by timed looks.
void tuneTcp(int fd)
{
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    const int unsent = static_cast<int>(LinePacer::kMostAhead / 2);
    ::setsockopt(fd, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &unsent, sizeof unsent);
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one);
    const int idle = DescriptorLine::kKeepAliveIdleSeconds, interval = DescriptorLine::kKeepAliveIntervalSeconds,
              count = DescriptorLine::kKeepAliveProbes;
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
}

}  // namespace

DescriptorLine::DescriptorLine(int in, int out, bool owned, bool rawTerminal)
    : in_(in), out_(out), owned_(owned), hostKind_(hostQueueOf(out)), pacer_(hostKind_ != HostQueue::Terminal)
{
    if (hostKind_ == HostQueue::TcpSocket) tuneTcp(out_);
    if (in_ != out_ && hostQueueOf(in_) == HostQueue::TcpSocket) tuneTcp(in_);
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
    } else if (sent_ >= kCompactAt) {
        // A line that never quite empties (a long screen at a slow pace) keeps only
        // what is still to go.
        queue_.erase(0, sent_);
        sent_ = 0;
    }
    queue_.append(bytes);
}

std::size_t DescriptorLine::lookAtHost()
{
    int v = 0;
    std::size_t q = 0;
    switch (hostKind_) {
    case HostQueue::None: return 0;
    case HostQueue::UnixSocket:
        // The kernel counts the buffers' whole size here, several times the bytes in a
        // small one: no more than was written since the queue was last empty is queued.
        if (::ioctl(out_, SIOCOUTQ, &v) == 0 && v > 0) q = std::min(static_cast<std::size_t>(v), writtenSinceEmpty_);
        break;
    case HostQueue::TcpSocket:
        // What is not yet sent: what was sent and waits for its acknowledgement is on
        // the wire already, and a receiver that delays its acknowledgements must not
        // hold the door up.
        if (::ioctl(out_, SIOCOUTQNSD, &v) == 0 && v > 0) q = static_cast<std::size_t>(v);
        break;
    case HostQueue::Pipe:
        if (::ioctl(out_, FIONREAD, &v) == 0 && v > 0) q = static_cast<std::size_t>(v);
        break;
    case HostQueue::Terminal:
        if (::ioctl(out_, TIOCOUTQ, &v) == 0 && v > 0) q = static_cast<std::size_t>(v);
        break;
    }
    const std::int64_t now = nowUs();
    if (hostKind_ == HostQueue::Terminal) q = std::max(q, pacer_.reckoned(now));
    pacer_.observe(now, q, pending() > 0);
    hostQueued_ = q;
    if (q == 0) writtenSinceEmpty_ = 0;
    wroteSinceLook_ = false;
    return q;
}

std::size_t DescriptorLine::hostQueued()
{
    if (hostKind_ == HostQueue::None || (hostQueued_ == 0 && !wroteSinceLook_)) return 0;
    return lookAtHost();
}

std::size_t DescriptorLine::room()
{
    if (hostKind_ == HostQueue::None) return kAnyAmount;
    const std::size_t ahead = pending() + hostQueued(), limit = pacer_.limit();
    return ahead >= limit ? 0 : limit - ahead;
}

bool DescriptorLine::drained() { return gone_ || (pending() == 0 && hostQueued() == 0); }

// The steady clock, not the coarse one: the coarse clock moves in the kernel's ticks (4 ms
// here), which would space the looks twice as far apart as meant, and a caller's Ctrl-K
// would wait up to a tick for its look. A read of the steady clock costs some 30 ns, far
// less than the piece of a screen sent between two reads.
bool DescriptorLine::lookIsDue() const { return nowUs() - lastLookUs_ >= kLookIntervalUs; }

bool DescriptorLine::lookDue()
{
    if (!lookIsDue()) return false;
    lastLookUs_ = nowUs();
    return true;
}

std::string DescriptorLine::describe()
{
    return std::to_string(pending()) + " bytes queued in the door, " + std::to_string(hostQueued()) +
           " held by the system" + (gone_ ? ", the connection gone" : "");
}

RoomWait DescriptorLine::roomWait(int waitMs)
{
    const std::int64_t most = std::int64_t{waitMs} * 1000;
    if (gone_ || pending() == 0) return {-1, most};
    // Held back by the pacer: nothing but time tells when the host has taken enough.
    if (hostKind_ != HostQueue::None)
        if (const std::size_t host = lookAtHost(); host >= pacer_.limit()) return {-1, pacer_.usToHalf(host, most)};
    return {out_, most};
}

void DescriptorLine::flush(int waitMs)
{
    bool waited = false;
    while (!gone_ && sent_ < queue_.size()) {
        std::size_t n = queue_.size() - sent_;
        if (hostKind_ != HostQueue::None) {
            const std::size_t host = lookAtHost(), limit = pacer_.limit();
            if (host >= limit) {
                if (waited || waitMs <= 0 || hangupSignalled()) break;
                // Nothing more may go yet: wait for the far end to take some of it (or
                // for the caller to type, which the next interrupt point takes in).
                pollfd p{in_, POLLIN, 0};
                const std::int64_t us = pacer_.usToHalf(host, std::int64_t{waitMs} * 1000);
                const timespec t{static_cast<time_t>(us / 1'000'000), static_cast<long>(us % 1'000'000) * 1000};
                ::ppoll(&p, 1, &t, nullptr);
                waited = true;
                continue;
            }
            n = std::min(n, limit - host);
        }
        const ssize_t w = ::write(out_, queue_.data() + sent_, n);
        if (w > 0) {
            sent_ += static_cast<std::size_t>(w);
            pacer_.wrote(static_cast<std::size_t>(w), nowUs());
            writtenSinceEmpty_ += static_cast<std::size_t>(w);
            wroteSinceLook_ = true;
            continue;
        }
        if (w < 0 && errno == EINTR) {
            if (hangupSignalled()) break;
            continue;
        }
        if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (waited || waitMs <= 0 || hangupSignalled()) break;
            // The host's buffer is full: wait for room, or for the caller to type (an
            // abort key must not wait behind the screen it aborts).
            pollfd p[2] = {{out_, POLLOUT, 0}, {in_, POLLIN, 0}};
            ::poll(p, 2, waitMs);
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
    auto line = adopt(fd, ignoreDcd, error);
    if (!line) {
        error = path + ": " + error;
        ::close(fd);
    }
    return line;
}

std::unique_ptr<SerialDeviceLine> SerialDeviceLine::adopt(int fd, bool ignoreDcd, std::string& error)
{
    termios saved;
    if (!::isatty(fd) || ::tcgetattr(fd, &saved) != 0) {
        error = "not a serial device";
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
    DescriptorLine::setSpeed(bps);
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
