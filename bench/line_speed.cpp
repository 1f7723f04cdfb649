// What a caller gets from a long screen: the built door, a real process as a BBS starts
// it, shows a screen file through SHOWFILE (the sysop's WELCOME, right after the
// password) to a caller on a Unix socket, a TCP socket on standard input and output,
// its own telnet listener, and a Unix socket with the sysop's console drawn in a
// pseudo-terminal. The physical limit is cat writing the same file into the same kind
// of socket.
//
// A headless door serves its console to watchers and so keeps its picture; the rows
// beside it show the same door serving none (--watch-dir=none, which draws nothing),
// and with one `heartwynder --watch` attached in a pseudo-terminal, whose time is
// compared with the door's with none attached (the goal: within 5%). The watcher's
// own work (its process, its terminal's drawing) is not in the door's time.
//
// Start-up is subtracted on both sides: the door's time runs from the key after the
// log-on's mail report to the last byte of the screen, less the same for a screen of
// one line; cat's from its start
// to its end, less the same for that one-line file. Runs alternate; figures are medians.
//
// Usage: line_speed [runs [only]]   (default 11 runs; `only`: the rows whose text has it)
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "bench/bench_support.h"
#include "tests/e2e/pty_session.h"
#include "tests/rig/door_rig.h"
#include "tests/rig/member_fixture.h"

namespace hw::bench {
namespace {

constexpr std::string_view kTrailer = "\x1b[0m-- the end of the screen --\r\n";

// ANSI art as sysops draw it: runs of colour, block and line characters and text,
// 79 columns a line. The "{" makes it run through without page prompts.
std::string screen(std::size_t size)
{
    static const char* kColours[] = {"\x1b[0;1;31m", "\x1b[0;32m", "\x1b[1;33;44m", "\x1b[0;36m", "\x1b[1;35m",
                                     "\x1b[0;37;41m"};
    static const std::string kText = "Hearts and flowers for every member of the club ";
    std::string s = "{";
    unsigned seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245 + 12345, (seed >> 16) & 0x7FFF; };
    while (s.size() + kTrailer.size() < size) {
        int column = 0;
        while (column < 79) {
            s += kColours[next() % 6];
            const int run = std::min<int>(79 - column, 4 + static_cast<int>(next() % 12));
            for (int i = 0; i < run; ++i) {
                const unsigned pick = next() % 4;
                s += pick == 0 ? static_cast<char>(0xB0 + next() % 4)
                     : pick == 1 ? static_cast<char>(0xC4 + next() % 10)
                                 : kText[static_cast<std::size_t>(column + i) % kText.size()];
            }
            column += run;
        }
        s += "\r\n";
    }
    s.resize(size - kTrailer.size());
    s += kTrailer;
    return s;
}

enum class Kind { UnixSocket, UnixUnpublished, UnixWatched, TcpStdio, TelnetListener, UnixWithConsole };

struct DoorDir {
    explicit DoorDir(std::size_t screenSize)
    {
        DropFile drop;
        drop.line(1) = "COM1:";
        drop.line(20) = "GR";
        rig.writeDoor({}, drop);
        seedMember(rig);
        rig.writeFile("WELCOME", screen(screenSize));
    }
    std::string path(const std::string& name) const { return rig.dir() + "/" + name; }
    DoorRig rig;
};

// The caller logs on, is shown the screen, and leaves; the time from the key that ends
// the log-on's mail report to the end of the screen. `atPassword` runs while the door
// waits for the password.
double showScreen(CallerEnd& c, const std::function<void()>& atPassword = {})
{
    if (!c.waitFor("Password:")) throw std::runtime_error("no password prompt");
    if (atPassword) atPassword();
    c.send("SECRET\r");
    if (!c.waitFor("since your last log-on.")) throw std::runtime_error("no mail check");
    const double t0 = nowMs();
    c.send(" ");
    if (!c.waitFor(kTrailer) || !c.waitFor("Press [")) throw std::runtime_error("the screen did not come");
    const double t1 = nowMs();
    c.send("x");
    if (!c.waitFor("Command? ")) throw std::runtime_error("no menu");
    c.send("J\r");
    c.readToEnd();
    return t1 - t0;
}

// A watcher that has just attached still connects for its list and draws its first
// pictures: both variants wait this long at the password prompt, so that none of that
// falls in the time taken.
void settle(CallerEnd& c)
{
    const double until = nowMs() + 1500;
    while (nowMs() < until) c.waitFor("\x01never\x01", until - nowMs());
}

int connectTo(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) throw std::runtime_error("connect");
    return fd;
}

// `settled`: the door waits a while at the password prompt first (see settle()).
double doorRun(Kind kind, const DoorDir& dir, bool settled = false)
{
    const std::string door = HW_DOOR_BINARY;
    switch (kind) {
    case Kind::UnixSocket:
    case Kind::UnixUnpublished: {
        UnixPair sp;
        std::vector<std::string> argv = {door, "--headless", "--line=fd:" + std::to_string(sp.fd[1]), "HEARTWYN.CFG"};
        if (kind == Kind::UnixUnpublished) argv.insert(argv.begin() + 1, "--watch-dir=none");
        Process p(argv, dir.rig.dir(), {});
        sp.closeEnd(1);
        CallerEnd c(sp.fd[0]);
        const double t = showScreen(c, [&] {
            if (settled) settle(c);
        });
        p.wait();
        return t;
    }
    case Kind::UnixWatched: {
        UnixPair sp;
        Process p({door, "--headless", "--line=fd:" + std::to_string(sp.fd[1]), "HEARTWYN.CFG"}, dir.rig.dir(), {});
        sp.closeEnd(1);
        CallerEnd c(sp.fd[0]);
        std::unique_ptr<e2e::PtySession> watcher;
        const double t = showScreen(c, [&] {
            e2e::PtyOptions o;
            o.argv = {door, "--watch=1"};
            o.workDir = dir.rig.dir();
            watcher = std::make_unique<e2e::PtySession>(std::move(o));
            if (!watcher->waitForScreen("Password:")) throw std::runtime_error("the watcher did not attach");
            c.alsoDrain(watcher->masterFd());
            settle(c);
        });
        p.wait();
        return t;
    }
    case Kind::TcpStdio: {
        TcpPair tp;
        Process p({door, "--headless", "--line=stdio", "HEARTWYN.CFG"}, dir.rig.dir(), {{0, tp.fd[0]}, {1, tp.fd[0]}});
        ::close(tp.fd[0]);
        tp.fd[0] = -1;
        CallerEnd c(tp.fd[1]);
        const double t = showScreen(c);
        p.wait();
        return t;
    }
    case Kind::TelnetListener: {
        int err[2];
        if (::pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        Process p({door, "--headless", "--line=listen:127.0.0.1:0", "HEARTWYN.CFG"}, dir.rig.dir(), {{2, err[1]}});
        ::close(err[1]);
        CallerEnd said(err[0]);
        if (!said.waitFor("port ") || !said.waitFor("\n")) throw std::runtime_error("the listener said nothing");
        const int fd = connectTo(portFromLine(said.text()));
        CallerEnd c(fd);
        const double t = showScreen(c);
        p.wait();
        ::close(fd);
        ::close(err[0]);
        return t;
    }
    case Kind::UnixWithConsole: {
        UnixPair sp;
        e2e::PtyOptions o;
        o.argv = {door, "--line=fd:" + std::to_string(sp.fd[1]), "HEARTWYN.CFG"};
        o.workDir = dir.rig.dir();
        e2e::PtySession s(std::move(o));
        sp.closeEnd(1);
        CallerEnd c(sp.fd[0]);
        c.alsoDrain(s.masterFd());
        const double t = showScreen(c);
        s.waitForExit();
        return t;
    }
    }
    return 0;
}

double catRun(Kind kind, const std::string& file)
{
    const double t0 = nowMs();
    if (kind == Kind::TcpStdio || kind == Kind::TelnetListener) {
        TcpPair tp;
        Process p({"/bin/cat", file}, "", {{1, tp.fd[0]}});
        ::close(tp.fd[0]);
        tp.fd[0] = -1;
        CallerEnd c(tp.fd[1]);
        c.readToEnd();
        const double t = nowMs() - t0;
        p.wait();
        return t;
    }
    UnixPair sp;
    Process p({"/bin/cat", file}, "", {{1, sp.fd[1]}});
    sp.closeEnd(1);
    CallerEnd c(sp.fd[0]);
    c.readToEnd();
    const double t = nowMs() - t0;
    p.wait();
    return t;
}

const char* gOnly = nullptr;

void measure(const char* what, Kind kind, std::size_t size, double goal, int runs)
{
    if (gOnly && !std::strstr(what, gOnly)) return;
    const DoorDir big(size), small(kTrailer.size() + 1);
    const std::string bigFile = big.path("WELCOME"), smallFile = small.path("WELCOME");
    const auto m = alternate(runs, {[&] { return doorRun(kind, big); }, [&] { return doorRun(kind, small); },
                                    [&] { return catRun(kind, bigFile); }, [&] { return catRun(kind, smallFile); }});
    printRow(what, m[0] - m[1], m[2] - m[3], "cat", goal);
}

// The door with one watcher attached against the same door with none, and each beside cat.
void measureWatcher(std::size_t size, int runs)
{
    if (gOnly && !std::strstr("watcher", gOnly)) return;
    const DoorDir big(size), small(kTrailer.size() + 1);
    const std::string bigFile = big.path("WELCOME"), smallFile = small.path("WELCOME");
    const auto m = alternate(runs, {[&] { return doorRun(Kind::UnixWatched, big, true); },
                                    [&] { return doorRun(Kind::UnixWatched, small, true); },
                                    [&] { return doorRun(Kind::UnixSocket, big, true); },
                                    [&] { return doorRun(Kind::UnixSocket, small, true); },
                                    [&] { return catRun(Kind::UnixSocket, bigFile); },
                                    [&] { return catRun(Kind::UnixSocket, smallFile); }});
    const double watched = m[0] - m[1], none = m[2] - m[3], cat = m[4] - m[5];
    const std::string mib = std::to_string(size >> 20) + " MiB screen, Unix socket, ";
    printRow(mib + "no watcher", none, cat, "cat", 2.0);
    printRow(mib + "one watcher", watched, cat, "cat", 2.0);
    printRow(mib + "a watcher vs none", watched, none, "none", 1.05);
}

}  // namespace
}  // namespace hw::bench

int main(int argc, char** argv)
{
    using namespace hw::bench;
    const int runs = argc > 1 ? std::atoi(argv[1]) : 11;
    if (argc > 2) gOnly = argv[2];
    std::printf("Screens through SHOWFILE against cat into the same kind of socket (%d runs, medians,\n"
                "start-up subtracted on both sides):\n\n",
                runs);
    std::printf("| %-44s | %12s | %20s | %7s | %s |\n", "what", "door", "limit", "ratio", "goal");
    std::printf("|---|---|---|---|---|\n");
    try {
        measure("1 MiB screen, Unix socket, headless", Kind::UnixSocket, 1 << 20, 2.0, runs);
        measure("1 MiB screen, Unix socket, no console served", Kind::UnixUnpublished, 1 << 20, 1.5, runs);
        measure("8 MiB screen, Unix socket, headless", Kind::UnixSocket, 8 << 20, 2.0, runs);
        measure("1 MiB screen, TCP socket on stdio, headless", Kind::TcpStdio, 1 << 20, 1.5, runs);
        measure("64 KiB screen, telnet listen:, headless", Kind::TelnetListener, 64 << 10, 1.5, runs);
        measure("1 MiB screen, telnet listen:, headless", Kind::TelnetListener, 1 << 20, 1.5, runs);
        measure("1 MiB screen, Unix socket, sysop console live", Kind::UnixWithConsole, 1 << 20, 2.0, runs);
        measureWatcher(1 << 20, runs);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "line_speed: %s\n", e.what());
        return 1;
    }
    return 0;
}
