// Opening the caller's line on real descriptors, as a drop file names them: a telnet
// socket whose client is asked about its terminal, a serial port handed over, a handle
// that is not open.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/caller_line.h"
#include "tests/support/scripted_telnet_client.h"

namespace hw {
namespace {

using test::ScriptedTelnetClient;

SerialRequest namedByDoor32(int commType, int fd, bool ansi)
{
    SerialRequest r;
    r.comNumber = 1;
    r.named.kind = SerialRequest::NamedLine::Kind::Descriptor;
    r.named.fd = fd;
    r.named.serialPort = commType == 1;
    r.named.telnet = commType == 2;
    r.named.where = "DOOR32.SYS comm type " + std::to_string(commType);
    r.ansiCaller = ansi;
    return r;
}

// The client's side of a socket, answering in a thread of its own until the door
// closes its end.
class SocketPeer {
public:
    SocketPeer(int fd, ScriptedTelnetClient::Script script, std::string typedFirst) : fd_(fd), client_(std::move(script))
    {
        write(typedFirst);
        thread_ = std::thread([this] {
            char buf[512];
            for (;;) {
                pollfd p{fd_, POLLIN, 0};
                if (::poll(&p, 1, 100) <= 0) continue;
                const ssize_t n = ::read(fd_, buf, sizeof buf);
                if (n <= 0) return;
                write(client_.take(std::string_view(buf, static_cast<std::size_t>(n))));
            }
        });
    }
    ~SocketPeer()
    {
        if (thread_.joinable()) thread_.join();
        ::close(fd_);
    }
    // What the terminal was shown, once the door has closed its end.
    const ScriptedTelnetClient& finished()
    {
        thread_.join();
        return client_;
    }

private:
    void write(const std::string& bytes)
    {
        if (bytes.empty()) return;
        EXPECT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    int fd_;
    ScriptedTelnetClient client_;
    std::thread thread_;
};

std::string receiveSome(Line& line)
{
    std::string got;
    for (int tries = 0; got.empty() && tries < 1000 && line.modemLines().dcd; ++tries) {
        char buf[64];
        got.append(buf, line.receive(buf, sizeof buf));
        if (got.empty()) ::poll(nullptr, 0, 5);
    }
    return got;
}

TEST(CallerLine, ATelnetSocketIsAskedAboutItsTerminalAndCarriesUtf8)
{
    ::signal(SIGPIPE, SIG_IGN);
    int sp[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sp), 0);
    ScriptedTelnetClient::Script script;
    script.charset = "UTF-8";
    script.terminalType = "XTERM";
    SocketPeer peer(sp[0], script, "J");
    const SerialRequest r = namedByDoor32(2, sp[1], true);
    LineOptions o;
    o.answerWaitMs = 30000;  // only a hang waits this long: the client answers at once
    CallerLine c = openCallerLine(r, std::nullopt, o, StandardInput{});
    ASSERT_TRUE(c.line) << c.error;
    settleCallerCharset(c, r, o);
    EXPECT_EQ(c.found.line, "fd:" + std::to_string(sp[1]) + " (DOOR32.SYS comm type 2), telnet");
    EXPECT_EQ(c.found.charset, "UTF-8 (the client took UTF-8 by telnet CHARSET)");
    EXPECT_EQ(c.found.lineWord, "telnet");
    EXPECT_EQ(c.found.charsetWord, "UTF-8");
    EXPECT_EQ(receiveSome(*c.line), "J") << "what the caller typed first waits for the door";
    c.line->send("\x03");
    c.line.reset();  // the door's end goes, after its last bytes
    const ScriptedTelnetClient& client = peer.finished();
    EXPECT_NE(client.shown().find("\xe2\x99\xa5"), std::string::npos) << "the heart went as UTF-8";
    EXPECT_EQ(client.shown().find("\x1b[6n"), std::string::npos) << "CHARSET settled it: no probe";
}

TEST(CallerLine, ASerialPortHandedOverIsDrivenAsADevice)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(slave, 0);
    const SerialRequest r = namedByDoor32(1, slave, false);
    LineOptions o;
    o.telnet = true;  // a serial port never speaks it
    CallerLine c = openCallerLine(r, std::nullopt, o, StandardInput{});
    ASSERT_TRUE(c.line) << c.error;
    settleCallerCharset(c, r, o);
    EXPECT_EQ(c.found.line, "fd:" + std::to_string(slave) + " (DOOR32.SYS comm type 1)");
    EXPECT_EQ(c.found.lineWord, "serial");
    EXPECT_EQ(c.found.charset, "code page 437 (a plain caller's terminal is not probed)");
    c.line.reset();
    ::close(master);
}

TEST(CallerLine, AHandleThatIsNotOpenIsNamedWithTheDropFilesWords)
{
    const SerialRequest r = namedByDoor32(2, 987, true);
    const CallerLine c = openCallerLine(r, std::nullopt, {}, StandardInput{});
    EXPECT_FALSE(c.line);
    EXPECT_EQ(c.error, "fd:987: no such descriptor (DOOR32.SYS comm type 2)");
}

}  // namespace
}  // namespace hw
