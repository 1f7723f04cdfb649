/*
 * Turns the text that names a line into an open line to the caller, with telnet and UTF-8 layers
 * over it where they are wanted. parseLineSpec() makes a LineSpec of the text, openRawLine() opens
 * what it names, and openHostLine() wraps the result. A listener blocks in acceptOne() until one
 * caller connects or the wait is stopped. Failure shows as an OpenedLine without a line, so that
 * pointer must be tested before use.
 */
#include "platform/host_lines.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/descriptor_line.h"
#include "platform/hangup.h"
#include "platform/line_filters.h"
#include "platform/telnet_line.h"

namespace hw {

namespace {

std::optional<int> number(std::string_view s)
{
    // Nine digits at most, so the largest value, 999999999, fits an int and the sum below cannot
    // overflow. Signs and spaces are refused; leading zeros pass, so "007" is 7.
    if (s.empty() || s.size() > 9) return std::nullopt;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// One caller on HOST:PORT; -1 with the reason in `error`.
int acceptOne(const LineSpec& spec, std::string& error)
{
    std::string host = spec.host;
    // An IPv6 address is written in brackets to keep its colons apart from the port's;
    // getaddrinfo() wants it bare, so "[::1]" becomes "::1".
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    // With AI_PASSIVE a null host means every local address; an empty host and "*" both ask for
    // that.
    if (const int rc = ::getaddrinfo(host.empty() || host == "*" ? nullptr : host.c_str(), spec.port.c_str(), &hints, &found);
        rc != 0) {
        error = spec.text() + ": " + ::gai_strerror(rc);
        return -1;
    }
    int listener = -1;
    for (addrinfo* a = found; a && listener < 0; a = a->ai_next) {
        listener = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (listener < 0) continue;
        // Lets a restarted listener bind its port again while connections of the previous one are
        // still in TIME_WAIT.
        const int one = 1;
        ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (::bind(listener, a->ai_addr, a->ai_addrlen) != 0 || ::listen(listener, 1) != 0) {
            // The reason is taken before close(), which may change errno. Setting listener back to
            // -1 lets the loop try the next address.
            error = spec.text() + ": " + std::strerror(errno);
            ::close(listener);
            listener = -1;
        }
    }
    ::freeaddrinfo(found);
    if (listener < 0) return -1;

    // Asks the socket what it was really bound to: when port 0 was requested, the number exists
    // only after bind(), and the sysop needs it to tell callers.
    sockaddr_storage bound{};
    socklen_t len = sizeof bound;
    char shownHost[256] = "?", shownPort[32] = "?";
    if (::getsockname(listener, reinterpret_cast<sockaddr*>(&bound), &len) == 0)
        ::getnameinfo(reinterpret_cast<sockaddr*>(&bound), len, shownHost, sizeof shownHost, shownPort,
                      sizeof shownPort, NI_NUMERICHOST | NI_NUMERICSERV);
    std::fprintf(stderr, "heartwynder: waiting for a telnet caller on %s port %s\n", shownHost, shownPort);
    std::fflush(stderr);

    int caller = -1;
    const InterruptWatch ctrlC;
    while (caller < 0) {
        if (hangupSignalled() || ctrlC.interrupted()) {
            error = spec.text() + (ctrlC.interrupted() ? ": stopped by Ctrl-C" : ": stopped by a hang-up signal") +
                    " before a caller came";
            break;
        }
        pollfd p{listener, POLLIN, 0};
        // The half-second limit brings the loop back to the stop checks even when a signal arrived
        // just before poll() began. A timeout and an interrupted poll() both just go round again.
        if (::poll(&p, 1, 500) <= 0) continue;
        caller = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        // These three errors leave the listener usable, for instance when a caller hung up between
        // poll() and accept4(), so the wait goes on.
        if (caller < 0 && errno != EINTR && errno != EAGAIN && errno != ECONNABORTED) {
            error = spec.text() + ": " + std::strerror(errno);
            break;
        }
    }
    ::close(listener);  // one caller only
    return caller;
}

}  // namespace

std::string LineSpec::text() const
{
    switch (kind) {
    case Kind::Stdio: return "stdio";
    case Kind::Descriptor: return "fd:" + std::to_string(fd);
    case Kind::Device: return path;
    case Kind::Listen: return "listen:" + host + ":" + port;
    }
    // Reached only if kind holds a value outside the enum.
    return {};
}

std::optional<LineSpec> parseLineSpec(std::string_view text)
{
    LineSpec s;
    if (text == "stdio") return s;
    if (text.substr(0, 3) == "fd:") {
        const auto fd = number(text.substr(3));
        if (!fd) return std::nullopt;
        s.kind = LineSpec::Kind::Descriptor;
        s.fd = *fd;
        return s;
    }
    if (text.substr(0, 7) == "listen:") {
        const std::string_view rest = text.substr(7);
        // The last colon divides host from port, so an IPv6 host keeps its own:
        // "listen:[::1]:2323" gives host "[::1]" and port "2323".
        const auto colon = rest.rfind(':');
        if (colon == std::string_view::npos) return std::nullopt;
        // 0 asks for any free port.
        const auto port = number(rest.substr(colon + 1));
        if (!port || *port > 65535) return std::nullopt;
        s.kind = LineSpec::Kind::Listen;
        s.host = std::string(rest.substr(0, colon));
        // The port stays text because getaddrinfo() takes it so; the number above served only for
        // the range check.
        s.port = std::string(rest.substr(colon + 1));
        return s;
    }
    // A device must be written with a leading slash or dot; a bare "ttyUSB0" names no line.
    if (!text.empty() && (text[0] == '/' || text[0] == '.')) {
        s.kind = LineSpec::Kind::Device;
        s.path = std::string(text);
        return s;
    }
    return std::nullopt;
}

bool isSocket(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

// tcgetsid answers only for the controlling terminal.
bool isControllingTerminal(int fd) { return ::isatty(fd) && ::tcgetsid(fd) != -1; }

OpenedLine openRawLine(const LineSpec& spec, bool ignoreDcd)
{
    // Comes before the listener's wait, which looks at hangupSignalled() to end early.
    catchHangupSignals();
    OpenedLine o;
    switch (spec.kind) {
    case LineSpec::Kind::Stdio:
        o.onControllingTerminal = isControllingTerminal(0) || isControllingTerminal(1);
        o.line = std::make_unique<DescriptorLine>(0, 1, false);
        break;
    case LineSpec::Kind::Descriptor:
        // F_GETFD changes nothing and fails on a number that is not open, so a wrong "fd:N" is
        // reported here.
        if (::fcntl(spec.fd, F_GETFD) < 0) {
            o.error = spec.text() + ": no such descriptor";
            return o;
        }
        o.onControllingTerminal = isControllingTerminal(spec.fd);
        if (spec.serialPort) {
            o.line = SerialDeviceLine::adopt(spec.fd, ignoreDcd, o.error);
            if (!o.line) o.error = spec.text() + ": " + o.error;
        } else {
            o.line = std::make_unique<DescriptorLine>(spec.fd, spec.fd, isSocket(spec.fd));
        }
        break;
    case LineSpec::Kind::Device:
        o.line = SerialDeviceLine::open(spec.path, ignoreDcd, o.error);
        // The device is known only by its open line, so the check has to wait until there is one.
        if (o.line) o.onControllingTerminal = isControllingTerminal(o.line->inputFd());
        break;
    case LineSpec::Kind::Listen: {
        const int fd = acceptOne(spec, o.error);
        if (fd < 0) return o;
        o.line = std::make_unique<DescriptorLine>(fd, fd, true);
        break;
    }
    }
    return o;
}

OpenedLine openHostLine(const LineSpec& spec, const LineOptions& options)
{
    OpenedLine o = openRawLine(spec, options.ignoreDcd);
    if (!o.line) return o;
    // A serial port gets no telnet layer even when the option is set; a listener gets it even when
    // the option is not.
    const bool serial = spec.kind == LineSpec::Kind::Device || spec.serialPort;
    if (spec.kind == LineSpec::Kind::Listen || (options.telnet && !serial))
        o.line = std::make_unique<TelnetLine>(std::move(o.line), true);
    // Wrapped last, so Utf8Line is the outermost layer and reaches the line through TelnetLine
    // when there is one. Find and Cp437 add no layer here.
    if (options.charset == CharsetChoice::Utf8) o.line = std::make_unique<Utf8Line>(std::move(o.line));
    return o;
}

}  // namespace hw
