// How far the host lines run ahead of the caller, and how TCP caller lines are set up.
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "platform/descriptor_line.h"
#include "platform/host_lines.h"
#include "platform/line_pacer.h"
#include "tests/support/loopback_tcp.h"

namespace hw {
namespace {

using Clock = std::chrono::steady_clock;

// Everything the far end can read now.
std::size_t readAll(int fd)
{
    std::size_t n = 0;
    char buf[65536];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) return n;
        const ssize_t got = ::read(fd, buf, sizeof buf);
        if (got <= 0) return n;
        n += static_cast<std::size_t>(got);
    }
}

// A pseudo-terminal as the serial port at 2400 bits a second: the host says nothing of
// its queue, so the line reckons what has gone out at its speed. A tenth of a second
// is 24 bytes; however long the flushing takes, the far end never has more than the
// speed let through since the bytes were handed over, and in the end it has them all.
// (That the line does not hold back more than its speed asks is the pacer's reckoning,
// tested on its own clock below.)
TEST(LinePacing, ASlowPtyLineRunsATenthOfASecondAhead)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    std::string error;
    auto line = SerialDeviceLine::open(::ptsname(master), true, error);
    ASSERT_TRUE(line) << error;
    line->setSpeed(2400);
    const std::size_t total = 200;
    // Taken before the bytes are handed over, so that a slow machine only widens the
    // allowance: the line cannot have had more time than this.
    const auto start = Clock::now();
    line->send(std::string(total, 'x'));
    line->flush(0);
    std::size_t got = readAll(master);
    EXPECT_LE(got, 24u);
    EXPECT_EQ(line->room(), 0u);

    const auto deadline = start + std::chrono::seconds(30);  // a hang, not a pace
    while (got < total && Clock::now() < deadline) {
        line->flush(20);
        got += readAll(master);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        ASSERT_LE(static_cast<double>(got), 24 + 240 * seconds + 24) << "ran ahead of the line's speed";
    }
    EXPECT_EQ(got, total) << "the line stopped sending";
    EXPECT_EQ(line->pending(), 0u);
    line.reset();
    ::close(master);
}

// The pacer on its own clock: a line that cannot see the host's queue reckons what went
// out at exactly its speed, neither sooner nor later, and lets a tenth of a second of it
// (never less than a FIFO's worth) be ahead of the caller.
TEST(LinePacing, AnUnmeasuredLineReckonsItsOutputAtItsSpeed)
{
    struct Case {
        long bitsPerSecond;
        std::size_t limit;
    };
    for (const Case& c : {Case{2400, 24}, Case{38400, 384}, Case{300, 16}}) {
        SCOPED_TRACE(c.bitsPerSecond);
        LinePacer pacer(false);
        pacer.setSpeed(c.bitsPerSecond);
        EXPECT_EQ(pacer.limit(), c.limit);
        // What the limit takes to go out, at ten bits a byte.
        const std::int64_t whole = static_cast<std::int64_t>(c.limit) * 10'000'000 / c.bitsPerSecond;
        const std::int64_t t0 = 1'000'000;
        pacer.wrote(c.limit, t0);
        EXPECT_EQ(pacer.reckoned(t0), c.limit);
        // (The reckoning rounds up to a whole byte.)
        EXPECT_NEAR(static_cast<double>(pacer.reckoned(t0 + whole / 2)), c.limit / 2.0, 1.0);
        EXPECT_EQ(pacer.reckoned(t0 + whole), 0u);
        // More written while the first is still going out queues behind it.
        pacer.wrote(c.limit, t0 + whole / 2);
        EXPECT_NEAR(static_cast<double>(pacer.reckoned(t0 + whole)), static_cast<double>(c.limit), 1.0);
        EXPECT_EQ(pacer.reckoned(t0 + 2 * whole), 0u);
        // The wait for room is the time half the limit takes, within the wait given.
        EXPECT_NEAR(static_cast<double>(pacer.usToHalf(c.limit, 10'000'000)), static_cast<double>(whole) / 2, 1.0);
        EXPECT_EQ(pacer.usToHalf(c.limit, 20'000), std::min<std::int64_t>(20'000, pacer.usToHalf(c.limit, 10'000'000)));
    }
}

// A caller on a Unix socket who stops reading: what the socket holds for it stays
// within a tenth of a second at the drop file's speed, however much the door has.
TEST(LinePacing, ASocketWhoseCallerStopsReadingHoldsATenthOfASecond)
{
    ::signal(SIGPIPE, SIG_IGN);
    int sp[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sp), 0);
    {
        DescriptorLine line(sp[0], sp[0], false);
        line.setSpeed(9600);
        line.send(std::string(1 << 20, 'y'));
        for (int i = 0; i < 5; ++i) line.flush(10);
        const std::size_t got = readAll(sp[1]);
        EXPECT_GT(got, 0u);
        EXPECT_LE(got, 96u);
        EXPECT_EQ(got + line.pending(), std::size_t(1) << 20);
        ::close(sp[1]);  // the caller hangs up, so the end of the line does not wait for them
    }
    ::close(sp[0]);
}

// A caller on a fast Unix socket who stops reading, as one who pressed Ctrl-K does:
// however fast it took the screen before, what the door has let into its queue and the
// socket's is no more than a quarter of a megabyte, which is all the caller still gets
// of the screen. The door sends as the UART does, only what the line has room for.
TEST(LinePacing, AFastSocketRunsNoMoreThanAQuarterMegabyteAhead)
{
    ::signal(SIGPIPE, SIG_IGN);
    int sp[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sp), 0);
    {
        DescriptorLine line(sp[0], sp[0], false);
        line.setSpeed(38400);
        const auto feed = [&line](int waitMs) {
            const std::size_t room = line.room();
            if (room > 0) line.send(std::string(std::min<std::size_t>(room, 65536), 's'));
            line.flush(waitMs);
            return room > 0;
        };
        // The caller reads everything as it comes, so the door learns how fast it is.
        for (int i = 0; i < 200; ++i) {
            feed(1);
            readAll(sp[1]);
        }
        // It stops at once: the door goes on until the line has no more room, before a
        // stall lasts long enough to teach it that the caller slowed down.
        for (int i = 0; i < 100 && feed(0); ++i) {
        }
        const std::size_t ahead = line.pending() + readAll(sp[1]);
        const std::size_t quarterMegabyte = 256 << 10;
        EXPECT_LE(ahead, quarterMegabyte);
        EXPECT_GT(ahead, quarterMegabyte / 2) << "the door never learnt that the caller is fast";
        ::close(sp[1]);
    }
    ::close(sp[0]);
}

int tcpOption(int fd, int level, int name)
{
    int v = -1;
    socklen_t len = sizeof v;
    ::getsockopt(fd, level, name, &v, &len);
    return v;
}

// A TCP caller named by descriptor (as on standard input and output, or a `listen:`
// caller) is sent each write at once, probed when it goes quiet, and holds no more
// unsent than half of what the line may run ahead.
TEST(TcpCallerLine, SendsAtOnceAndProbesAQuietPeer)
{
    const auto [client, door] = test::connectOverLoopback();
    ASSERT_GE(door, 0);
    EXPECT_EQ(tcpOption(door, IPPROTO_TCP, TCP_NODELAY), 0) << "set before the line was opened";
    {
        OpenedLine o = openHostLine(*parseLineSpec("fd:" + std::to_string(door)), {});
        ASSERT_TRUE(o.line) << o.error;
        EXPECT_NE(tcpOption(door, IPPROTO_TCP, TCP_NODELAY), 0);
        EXPECT_NE(tcpOption(door, SOL_SOCKET, SO_KEEPALIVE), 0);
        EXPECT_EQ(tcpOption(door, IPPROTO_TCP, TCP_KEEPIDLE), DescriptorLine::kKeepAliveIdleSeconds);
        EXPECT_EQ(tcpOption(door, IPPROTO_TCP, TCP_KEEPCNT), DescriptorLine::kKeepAliveProbes);
        EXPECT_EQ(tcpOption(door, IPPROTO_TCP, TCP_NOTSENT_LOWAT), static_cast<int>(LinePacer::kMostAhead / 2));
    }  // the line owns a socket it was given, and closed it
    ::close(client);
}

}  // namespace
}  // namespace hw
