// The carrier of a caller's host line: there while the far end is, gone once it hangs
// up, whatever the line is made of. (The door's side of a lost carrier, the call ended
// with the files whole, is the rig's RemoteCall tests.)
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/descriptor_line.h"
#include "platform/host_lines.h"
#include "tests/support/loopback_tcp.h"

namespace hw {
namespace {

// The door's end of a line and the caller's, and how the caller hangs up.
struct Connection {
    std::unique_ptr<Line> line;
    int callerReads = -1, callerWrites = -1;
    std::function<void()> hangUp;
    std::vector<int> close;  // the test's descriptors, closed at the end
    ~Connection()
    {
        line.reset();
        for (int fd : close) ::close(fd);
    }
};

// Standard input and output on two pipes, as a BBS may start the door; the caller
// hangs up by closing the pipe the door reads.
void stdioOnPipes(Connection& c)
{
    int toDoor[2], fromDoor[2];
    ASSERT_EQ(::pipe2(toDoor, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(fromDoor, O_CLOEXEC), 0);
    c.line = std::make_unique<DescriptorLine>(toDoor[0], fromDoor[1], false);
    c.callerReads = fromDoor[0];
    c.callerWrites = toDoor[1];
    c.close = {toDoor[0], fromDoor[1], fromDoor[0]};
    c.hangUp = [&c] { ::close(c.callerWrites); };
}

// An inherited Unix socket named by descriptor, as DOOR.SYS's SOCKETn or --line=fd:N
// give it; the caller shuts the connection down.
void inheritedSocket(Connection& c)
{
    int sp[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sp), 0);
    OpenedLine o = openHostLine(*parseLineSpec("fd:" + std::to_string(sp[1])), {});
    ASSERT_TRUE(o.line) << o.error;
    c.line = std::move(o.line);  // it owns the socket it was given
    c.callerReads = c.callerWrites = sp[0];
    c.hangUp = [sp0 = sp[0]] { ::shutdown(sp0, SHUT_RDWR); };
    c.close = {sp[0]};
}

// A telnet caller over TCP, as the listener serves one; the caller closes its socket.
void telnetCaller(Connection& c)
{
    const auto [client, door] = test::connectOverLoopback();
    ASSERT_GE(door, 0);
    LineOptions telnet;
    telnet.telnet = true;
    OpenedLine o = openHostLine(*parseLineSpec("fd:" + std::to_string(door)), telnet);
    ASSERT_TRUE(o.line) << o.error;
    c.line = std::move(o.line);
    c.callerReads = c.callerWrites = client;
    c.hangUp = [&c] {
        ::close(c.callerWrites);
        c.close.clear();
    };
    c.close = {client};
}

// What the door receives within a generous deadline, polling as the door does.
std::string receiveAtLeast(Line& line, std::size_t count)
{
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (got.size() < count && line.modemLines().dcd && std::chrono::steady_clock::now() < deadline) {
        char buf[64];
        const std::size_t n = line.receive(buf, sizeof buf);
        got.append(buf, n);
        if (n == 0) ::poll(nullptr, 0, 5);
    }
    return got;
}

// Polls the line as the door does until its carrier drops; false after the deadline.
bool carrierDrops(Line& line)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        char buf[64];
        line.receive(buf, sizeof buf);
        if (!line.modemLines().dcd) return true;
        ::poll(nullptr, 0, 5);
    }
    return false;
}

TEST(Carrier, IsThereWhileTheCallerIsAndDropsWhenTheCallerHangsUp)
{
    ::signal(SIGPIPE, SIG_IGN);
    const struct {
        const char* what;
        void (*connect)(Connection&);
    } lines[] = {{"stdio on pipes", stdioOnPipes}, {"an inherited socket", inheritedSocket}, {"a telnet caller", telnetCaller}};
    for (const auto& kind : lines) {
        SCOPED_TRACE(kind.what);
        Connection c;
        kind.connect(c);
        ASSERT_TRUE(c.line);
        EXPECT_TRUE(c.line->modemLines().dcd);
        ASSERT_EQ(::write(c.callerWrites, "SECRET", 6), 6);
        EXPECT_EQ(receiveAtLeast(*c.line, 6), "SECRET");
        EXPECT_TRUE(c.line->modemLines().dcd) << "a quiet caller is still there";
        c.hangUp();
        EXPECT_TRUE(carrierDrops(*c.line));
    }
}

}  // namespace
}  // namespace hw
