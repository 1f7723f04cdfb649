// What a caller gets from a long screen: the built door, a real process as a BBS starts
// it, shows a screen file through SHOWFILE (the sysop's WELCOME, right after the
// password) to a caller on a Unix socket, a TCP socket on standard input and output,
// its own telnet listener, and a Unix socket with the sysop's console drawn in a
// pseudo-terminal. The physical limit is cat writing the same file into the same kind
// of socket.
//
// A headless door serves its console to watchers and so keeps its picture; rows beside
// it show the same door serving none (--watch-dir=none, which draws nothing), measured
// in the same alternation, and the one against the other; and the
// watcher rows the door with one `heartwynder --watch` attached in a pseudo-terminal
// against the same door with none attached (the goal: within 5%). The watcher's own
// work (its process, its terminal's drawing) is not in the door's time. The row of the
// sysop's console live has one beside it of the same door started in a pseudo-terminal
// the same way but headless, in the same run (the goal: within 5%), which keeps the same
// picture: what is left is what drawing the terminal costs the caller.
//
// How each row is timed, and what it leaves out, is in kUsage below (the --help text).
//
// The abort rows: the caller presses Ctrl-K as soon as the first bytes of an 8 MiB
// screen arrive; the time runs from that key to the page that follows the screen, all
// that was on its way before it received. The goal holds for every run, so the row
// gives the slowest run beside the median.
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "tests/e2e/pty_session.h"
#include "tests/rig/door_rig.h"
#include "tests/rig/member_fixture.h"

namespace hw::bench {
namespace {

constexpr const char* kUsage = R"(Usage: line_speed [--smoke] [--runs N] [--help] [ONLY]

A long screen shown to a caller by the built door, started as a BBS starts it, beside cat
of the same file into the same kind of socket in the same run. --runs N: the rounds
(default 11), after one warm-up round; --smoke: one round of small screens, which only
shows that the benchmark works; ONLY: just the rows whose text has it ("headless
first" runs the live console's rows again with the headless pair listed first).

How a row is timed. Every time is read by this process, the caller's end of the line, on
the steady clock, when a read of the line returns; the read that brings the first byte
takes it alone, so that it is stamped as soon as the caller's end wakes for it:
  - the door: from the caller's key that asks for the screen to the arrival of the prompt
    after the screen ("Press ["), less the same for a screen of one line in the same
    round, which takes out the door's wake-up for the key, the prompt's erasing and the
    prompt's own bytes;
  - cat: from the arrival of its first byte to that of its last, less the same for the
    one-line file.
So neither pays its start-up: not cat's exec and loader (1 to 5 ms on a busy machine,
as much as a megabyte's sending: subtracted as the difference of two runs, it made the
limit spread by up to 2x), nor the door's log-on. Everything the door does for the screen
from the key on is in its figure: opening and reading the file before its first byte,
every byte the caller receives, anything between the screen's last byte and that prompt.
cat's figure leaves out its start, its first read and the copy of the write that brought
its first byte: for cat, whose writes are of 128 KiB, a 64 KiB file is one write, so its
limit is little more than a read's wake-up. The two rows "before the first byte" give the
door's time from the key to its first byte and cat's from its start to its first byte,
for the long screen and for a one-line one.

Runs alternate: each round runs every variant once, in an order drawn afresh each round
(from a fixed seed, the same in every run), so that none always runs first or right after
the same other one. A figure is the median of the rounds' differences; the line under a
row gives the minimum, quartiles and maximum of the runs, ours and the limit's.

The abort rows time Ctrl-K from the key to the prompt after the screen, as the caller
sees it, and give the slowest of the runs (at least 20) beside the median.

Left out throughout: a real line's speed (a socket here takes bytes as fast as the
caller's end reads them), and the terminal's own drawing of the sysop's console (the
pseudo-terminal is read, not shown).
)";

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

// UnixInTerminalHeadless: the door started in a pseudo-terminal as the live one is, and
// told to keep it headless.
enum class Kind { UnixSocket, UnixUnpublished, UnixWatched, TcpStdio, TelnetListener, UnixWithConsole, UnixInTerminalHeadless };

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
// the log-on's mail report to the end of the screen.
// What the caller does with the screen: watches it to its end, or aborts it with
// Ctrl-K as soon as it begins.
enum class Watch { ToTheEnd, Abort };

void step(CallerEnd& c, std::string_view text) { c.expect(text, "the screen's call"); }

// The bytes of the screen each abort run's caller received after its key: what the
// door had handed to the line before the key, which the caller still gets.
std::vector<double> gAfterKey;

// What one call's screen took: `taken`, the row's figure (for a screen watched to its
// end, from the key asking for it to the arrival of the prompt after it; for an abort,
// from Ctrl-K to that prompt), and `lead`, from that key to the first byte.
struct ScreenTimes {
    double taken = 0;
    double lead = 0;
};

// The end of the prompt before the screen: nothing comes after it until the key.
constexpr std::string_view kKeyPrompt = "To Continue\x1b[0m ";
// The screen's first byte, its marker, arrives as a NUL, before the first line's colour.
constexpr std::string_view kScreenStart("\0\x1b[", 3);

// `atPassword` runs while the door waits for the password.
ScreenTimes showScreen(CallerEnd& c, Watch watch, const std::function<void()>& atPassword = {})
{
    step(c, "Password:");
    if (atPassword) atPassword();
    c.send("SECRET\r");
    step(c, "since your last log-on.");
    step(c, kKeyPrompt);
    std::size_t atKey = c.received();
    if (watch == Watch::ToTheEnd) c.stampNextByte();
    double t0 = nowMs();
    c.send(" ");
    step(c, kScreenStart);
    const double first = c.arrivalOf(atKey);
    const double lead = first - t0;
    // The colour is the screen's own, and may begin its last line.
    c.giveBack(kScreenStart.size() - 1);
    if (watch == Watch::Abort) {
        t0 = nowMs();
        atKey = c.received();
        c.send("\x0b");
    } else {
        step(c, kTrailer);
    }
    step(c, "Press [");
    // The door may be as far ahead of its caller as the line lets it be when the key
    // comes; a screen that still went out whole was not aborted, and the key then
    // answered the prompt after it, which would throw the rest of the script off.
    if (watch == Watch::Abort && c.text().find(kTrailer) != std::string::npos)
        throw BenchFailure("Ctrl-K did not stop the screen: it ran to its end");
    const double t1 = nowMs();
    const double last = c.arrivalOf(c.matchedEnd() - 1);
    if (watch == Watch::Abort) gAfterKey.push_back(static_cast<double>(c.received() - atKey));
    c.send("x");
    step(c, "Command? ");
    c.send("J\r");
    c.readToEnd();
    // From the key, not from the first byte: what the door does for the screen before
    // its first byte (opening and reading the file) is the caller's wait too. The
    // one-line screen's run, subtracted, takes out the door's wake-up for the key.
    return {watch == Watch::Abort ? t1 - t0 : last - t0, lead};
}

// A watcher that has just attached still connects for its list and draws its first
// pictures: both variants of the watcher rows wait this long at the password prompt, so
// that none of that falls in the time taken.
double gSettleMs = 1500;  // shorter in a smoke run, which only checks that the rows run

void settle(CallerEnd& c)
{
    const double until = nowMs() + gSettleMs;
    while (nowMs() < until) c.waitFor("\x01never\x01", until - nowMs());
}

void ended(Process& p)
{
    if (const int code = p.wait(); code != 0) throw BenchFailure("the door exited with " + std::to_string(code));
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
ScreenTimes doorTimes(Kind kind, const DoorDir& dir, Watch watch = Watch::ToTheEnd, bool settled = false)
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
        const ScreenTimes t = showScreen(c, watch, [&] {
            if (settled) settle(c);
        });
        ended(p);
        return t;
    }
    case Kind::UnixWatched: {
        UnixPair sp;
        Process p({door, "--headless", "--line=fd:" + std::to_string(sp.fd[1]), "HEARTWYN.CFG"}, dir.rig.dir(), {});
        sp.closeEnd(1);
        CallerEnd c(sp.fd[0]);
        std::unique_ptr<e2e::PtySession> watcher;
        const ScreenTimes t = showScreen(c, watch, [&] {
            e2e::PtyOptions o;
            o.argv = {door, "--watch=1"};
            o.workDir = dir.rig.dir();
            watcher = std::make_unique<e2e::PtySession>(std::move(o));
            if (!watcher->waitForScreen("Password:")) throw BenchFailure("the watcher did not attach");
            c.alsoDrain(watcher->masterFd());
            settle(c);
        });
        ended(p);
        return t;
    }
    case Kind::TcpStdio: {
        TcpPair tp;
        Process p({door, "--headless", "--line=stdio", "HEARTWYN.CFG"}, dir.rig.dir(), {{0, tp.fd[0]}, {1, tp.fd[0]}});
        ::close(tp.fd[0]);
        tp.fd[0] = -1;
        CallerEnd c(tp.fd[1]);
        const ScreenTimes t = showScreen(c, watch);
        ended(p);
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
        const ScreenTimes t = showScreen(c, watch);
        ended(p);
        ::close(fd);
        ::close(err[0]);
        return t;
    }
    case Kind::UnixWithConsole:
    case Kind::UnixInTerminalHeadless: {
        UnixPair sp;
        e2e::PtyOptions o;
        o.argv = {door, "--line=fd:" + std::to_string(sp.fd[1]), "HEARTWYN.CFG"};
        if (kind == Kind::UnixInTerminalHeadless) o.argv.insert(o.argv.begin() + 1, "--headless");
        o.workDir = dir.rig.dir();
        e2e::PtySession s(std::move(o));
        sp.closeEnd(1);
        CallerEnd c(sp.fd[0]);
        c.alsoDrain(s.masterFd());
        const ScreenTimes t = showScreen(c, watch);
        const auto status = s.waitForExit();
        if (!status || !status->exited || status->code != 0) throw BenchFailure("the door did not end normally");
        return t;
    }
    }
    return {};
}

double doorRun(Kind kind, const DoorDir& dir, Watch watch = Watch::ToTheEnd, bool settled = false)
{
    return doorTimes(kind, dir, watch, settled).taken;
}

// cat's first byte to its last, as the door's screen is timed.
double catRun(Kind kind, const std::string& file)
{
    const bool tcp = kind == Kind::TcpStdio || kind == Kind::TelnetListener;
    return catToSocket(file, tcp ? SocketKind::Tcp : SocketKind::Unix, kTrailer).span();
}

const char* gOnly = nullptr;

void measure(const std::string& what, Kind kind, std::size_t size, double goal, int runs)
{
    if (gOnly && !std::strstr(what.c_str(), gOnly)) return;
    const DoorDir big(size), small(kTrailer.size() + 1);
    const std::string bigFile = big.path("WELCOME"), smallFile = small.path("WELCOME");
    const auto m = alternateRuns(runs, {[&] { return doorRun(kind, big); }, [&] { return doorRun(kind, small); },
                                    [&] { return catRun(kind, bigFile); }, [&] { return catRun(kind, smallFile); }});
    printRow(what, m[0] - m[1], m[2] - m[3], "cat", goal);
}

// A headless door serving its console and the same door serving none, in one
// alternation, each beside cat and the one beside the other: with nobody watching, the
// served console should cost about nothing.
void measureServed(const std::string& size, std::size_t bytes, int runs)
{
    const std::string what = size + " screen, Unix socket, ";
    if (gOnly && !std::strstr((what + "headless, no console served").c_str(), gOnly)) return;
    const DoorDir big(bytes), small(kTrailer.size() + 1);
    const std::string bigFile = big.path("WELCOME"), smallFile = small.path("WELCOME");
    const auto m = alternateRuns(runs, {[&] { return doorRun(Kind::UnixSocket, big); },
                                    [&] { return doorRun(Kind::UnixSocket, small); },
                                    [&] { return doorRun(Kind::UnixUnpublished, big); },
                                    [&] { return doorRun(Kind::UnixUnpublished, small); },
                                    [&] { return catRun(Kind::UnixSocket, bigFile); },
                                    [&] { return catRun(Kind::UnixSocket, smallFile); }});
    const Runs served = m[0] - m[1], none = m[2] - m[3], cat = m[4] - m[5];
    printRow(what + "headless", served, cat, "cat", 1.5);
    printRow(what + "no console served", none, cat, "cat", 1.5);
    printRow(what + "served vs none", served, none, "none", 1.1);
}

// The door with one watcher attached against the same door with none, and each beside cat.
void measureWatcher(const std::string& size, std::size_t bytes, int runs)
{
    if (gOnly && !std::strstr("watcher", gOnly)) return;
    const DoorDir big(bytes), small(kTrailer.size() + 1);
    const std::string bigFile = big.path("WELCOME"), smallFile = small.path("WELCOME");
    const auto end = Watch::ToTheEnd;
    const auto m = alternateRuns(runs, {[&] { return doorRun(Kind::UnixWatched, big, end, true); },
                                    [&] { return doorRun(Kind::UnixWatched, small, end, true); },
                                    [&] { return doorRun(Kind::UnixSocket, big, end, true); },
                                    [&] { return doorRun(Kind::UnixSocket, small, end, true); },
                                    [&] { return catRun(Kind::UnixSocket, bigFile); },
                                    [&] { return catRun(Kind::UnixSocket, smallFile); }});
    const Runs watched = m[0] - m[1], none = m[2] - m[3], cat = m[4] - m[5];
    const std::string what = size + " screen, Unix socket, ";
    printRow(what + "no watcher", none, cat, "cat", 1.5);
    printRow(what + "one watcher", watched, cat, "cat", 1.5);
    printRow(what + "a watcher vs none", watched, none, "none", 1.05);
}

// The door with the sysop's console live in a pseudo-terminal beside cat, and against the
// same door started in a pseudo-terminal the same way but headless: the second row is
// what the console costs the caller. The door spawned headless, as the other rows start
// it, is no measure of that: started in a pseudo-terminal with --headless, drawing
// nothing, it took 1.4x as long as spawned, so that the difference lies in how the
// process is started, not in the console. `headlessFirst` runs the headless pair before
// the live one in each round, so that a figure that moves with the order of the
// variants shows as such.
enum class LiveOrder { LiveFirst, HeadlessFirst };

void measureLive(const std::string& size, std::size_t bytes, int runs, bool againstHeadless,
                 LiveOrder order = LiveOrder::LiveFirst)
{
    const std::string what = size + " screen, Unix socket, sysop console live";
    const std::string against = size + " screen, console live vs headless, both in a terminal";
    const std::string suffix = order == LiveOrder::HeadlessFirst ? ", headless first" : "";
    if (gOnly && !std::strstr((what + suffix).c_str(), gOnly) && !std::strstr((against + suffix).c_str(), gOnly))
        return;
    const DoorDir big(bytes), small(kTrailer.size() + 1);
    const std::string bigFile = big.path("WELCOME"), smallFile = small.path("WELCOME");
    std::vector<std::function<double()>> live = {[&] { return doorRun(Kind::UnixWithConsole, big); },
                                                 [&] { return doorRun(Kind::UnixWithConsole, small); }};
    std::vector<std::function<double()>> headless = {[&] { return doorRun(Kind::UnixInTerminalHeadless, big); },
                                                     [&] { return doorRun(Kind::UnixInTerminalHeadless, small); }};
    std::vector<std::function<double()>> cat = {[&] { return catRun(Kind::UnixSocket, bigFile); },
                                                [&] { return catRun(Kind::UnixSocket, smallFile); }};
    // Each pair keeps its place in the figures: live, cat, headless.
    std::vector<std::function<double()>> variants;
    const auto add = [&](const auto& pair) { variants.insert(variants.end(), pair.begin(), pair.end()); };
    if (order == LiveOrder::HeadlessFirst && againstHeadless) add(headless);
    add(live);
    add(cat);
    if (order == LiveOrder::LiveFirst && againstHeadless) add(headless);
    auto m = alternateRuns(runs, variants);
    if (order == LiveOrder::HeadlessFirst && againstHeadless) std::rotate(m.begin(), m.begin() + 2, m.end());
    printRow(what + suffix, m[0] - m[1], m[2] - m[3], "cat", 2.0);
    if (againstHeadless) printRow(against + suffix, m[0] - m[1], m[4] - m[5], "headless", 1.05);
}

// Where the first byte comes: the door's time from the key that asks for the screen to
// the screen's first byte, for the long screen against a one-line one (the rows above
// hold it), and cat's from its start to its first byte, which its limit does not hold.
void measureLead(const std::string& size, std::size_t bytes, int runs)
{
    const std::string what = "before the first byte";
    if (gOnly && !std::strstr(what.c_str(), gOnly)) return;
    const DoorDir big(bytes), small(kTrailer.size() + 1);
    const std::string bigFile = big.path("WELCOME"), smallFile = small.path("WELCOME");
    const auto m = alternateRuns(runs, {[&] { return doorTimes(Kind::UnixSocket, big).lead; },
                                        [&] { return doorTimes(Kind::UnixSocket, small).lead; },
                                        [&] { return catToSocket(bigFile, SocketKind::Unix).lead(); },
                                        [&] { return catToSocket(smallFile, SocketKind::Unix).lead(); }});
    printRow(what + ": door, key to " + size + " screen", m[0], m[1], "one line", 0);
    printRow(what + ": cat, start to " + size + " file", m[2], m[3], "one line", 0);
}

// Ctrl-K at the start of the screen: the median and the slowest run, against the goal.
void measureAbort(const std::string& what, Kind kind, std::size_t size, double goalMs, int runs)
{
    if (gOnly && !std::strstr(what.c_str(), gOnly)) return;
    const DoorDir big(size);
    gAfterKey.clear();
    auto times = alternateAll(runs, {[&] { return doorRun(kind, big, Watch::Abort); }})[0];
    // The warm-up round's bytes are not among the runs'.
    if (gAfterKey.size() > times.size()) gAfterKey.erase(gAfterKey.begin());
    const auto slowestRun = std::max_element(times.begin(), times.end());
    const double slowest = *slowestRun;
    const double mostAfter = *std::max_element(gAfterKey.begin(), gAfterKey.end());
    // What the slowest run's caller still received tells a run held up by the bytes
    // already on their way from one held up by the door's own reaction.
    const double slowestAfter = gAfterKey[static_cast<std::size_t>(slowestRun - times.begin())];
    std::printf("| %-44s | %9.3f ms | slowest %9.3f ms    |    -    | <= %.0f ms every run %s |\n", what.c_str(),
                median(times), slowest, goalMs, slowest <= goalMs ? "met" : "NOT met");
    std::printf("|   received after the key: median %.0f KiB, most %.0f KiB, in the slowest run %.0f KiB |\n",
                median(gAfterKey) / 1024, mostAfter / 1024, slowestAfter / 1024);
    std::fflush(stdout);
}

}  // namespace
}  // namespace hw::bench

int main(int argc, char** argv)
{
    using namespace hw::bench;
    const BenchOptions opt = benchOptions(argc, argv, 11, kUsage);
    if (!opt.rest.empty()) gOnly = opt.rest[0].c_str();
    const std::size_t mib = opt.smoke ? 64 << 10 : 1 << 20;
    if (opt.smoke) gSettleMs = 200;
    const std::string size = opt.smoke ? "64 KiB" : "1 MiB";
    std::printf("Screens through SHOWFILE against cat into the same kind of socket (%d runs, medians; both\n"
                "timed at the caller's end, the door from the key, cat from its first byte; --help says\n"
                "how):\n\n",
                opt.runs);
    printHead();
    try {
        measureServed(size, mib, opt.runs);
        measureLead(size, mib, opt.runs);
        if (!opt.smoke) measure("8 MiB screen, Unix socket, headless", Kind::UnixSocket, 8 << 20, 1.5, opt.runs);
        // The smoke run takes one row of each kind of caller's end: a socket, the
        // console in a pseudo-terminal, an abort.
        if (!opt.smoke) {
            measure(size + " screen, TCP socket on stdio, headless", Kind::TcpStdio, mib, 1.5, opt.runs);
            // No goal: cat sends 64 KiB in one write, so its figure is one wake-up of the
            // reader and no door's looks and page checks come near it. The row shows what
            // a short screen costs beside the 1 MiB one.
            measure("64 KiB screen, telnet listen:, headless", Kind::TelnetListener, 64 << 10, 0, opt.runs);
            measure(size + " screen, telnet listen:, headless", Kind::TelnetListener, mib, 1.5, opt.runs);
        }
        measureLive(size, mib, opt.runs, !opt.smoke);
        // The other order is a check of the row above, run only when asked for by name.
        if (gOnly && std::strstr(gOnly, "headless first")) measureLive(size, mib, opt.runs, true, LiveOrder::HeadlessFirst);
        measureWatcher(size, mib, opt.runs);
        // Far more than the 256 KiB the line may run ahead of a fast caller, so that the key
        // comes while the screen is still being sent, however late it is read.
        const std::size_t abortSize = opt.smoke ? 4 << 20 : 8 << 20;
        const int abortRuns = opt.smoke ? 1 : std::max(opt.runs, 20);
        measureAbort("Ctrl-K at the start, Unix socket, headless", Kind::UnixSocket, abortSize, 5, abortRuns);
        if (!opt.smoke) {
            measureAbort("Ctrl-K at the start, TCP on stdio, headless", Kind::TcpStdio, abortSize, 5, abortRuns);
            measureAbort("Ctrl-K at the start, telnet listen:, headless", Kind::TelnetListener, abortSize, 5,
                         abortRuns);
            measureAbort("Ctrl-K at the start, Unix socket, console live", Kind::UnixWithConsole, abortSize, 5,
                         abortRuns);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "line_speed: %s\n", e.what());
        return 1;
    }
    printLeftOut("a real line's speed (a socket here takes bytes as fast as the caller's end reads them), and "
                 "the terminal's own drawing of the sysop's console (the pseudo-terminal is read, not shown).");
    return 0;
}
