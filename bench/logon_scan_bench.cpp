// The log-on's scan of the name index over a member base of 32,000: how long a caller
// who is the last member waits for the password prompt. The door is a real process
// with its caller on a Unix socket; its time runs from its start to "Password:", less
// the same for a club of one member (the process start and the screens around the
// scan). The limit, measured in the same run, is what the scan cannot do without: a
// sequential read of USERS.IDX, the file it reads (64 KiB at a time, from the page cache
// as the door finds it), and cat of the bytes the caller received before the prompt
// into the same kind of socket, less cat of the club of one's (the scan's dots and their
// erases, 14 bytes a member for the ANSI caller here, which the caller must receive
// before the prompt can come).
// The call goes on to the menu and ends, so that a call that breaks fails the run.
//
// Usage: logon_scan_bench [--smoke] [--runs N]   (default 11 runs; --smoke: 500 members, one run)
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "bench/bench_support.h"
#include "datafiles/text_number.h"
#include "tests/rig/door_rig.h"
#include "tests/rig/test_member.h"

namespace {

using namespace hw;
using namespace hw::bench;

std::string pad(std::string s, std::size_t n)
{
    s.resize(n, ' ');
    return s;
}

std::string memberName(int n) { return "MEMBER " + std::to_string(n); }

// USERS.DAT and USERS.IDX of `members` members, written directly: the scan reads only
// the index and the found member's record. The caller is the last member, with a
// biography, so that the log-on goes straight to the menu; an ANSI caller.
struct Club {
    explicit Club(int members) : caller(memberName(members + 1))
    {
        DropFile drop;
        drop.line(1) = "COM1:";
        drop.line(20) = "GR";  // an ANSI caller, who gets every dot in colour
        drop.line(10) = caller;
        rig.writeDoor({}, drop);
        const int highest = members + 1;
        std::string header = textNumber(highest + 1, 6) + textNumber(0, 6) + textNumber(members, 6) +
                             textNumber(0, 6) + "12-01-2026" + textNumber(highest, 6);
        std::string users = pad(header, 767);
        std::string index(36, '\0');
        index[0] = static_cast<char>(highest & 0xFF);
        index[1] = static_cast<char>(highest >> 8);
        for (int n = 2; n <= highest; ++n) {
            std::string r(2, '\0');
            r += pad(memberName(n), 32);
            r += static_cast<char>(n & 0xFF);
            r += static_cast<char>(n >> 8);
            index += r;
        }
        TestMember last;
        last.record.name = caller;
        last.record.city = "Anytown";
        last.record.password = "PW";
        last.record.lastDate = "12-01-2026";
        last.record.lastTime = "10:00";
        last.record.bio.fill(std::string(75, '.'));
        last.record.bio[0] = "A member the benchmark made.";
        users += std::string(static_cast<std::size_t>(highest - 2) * 767, ' ') + last.usersDatBytes();
        rig.writeFile("USERS.DAT", users);
        rig.writeFile("USERS.IDX", index);
    }
    std::string caller;
    DoorRig rig;
};

void step(CallerEnd& c, const char* text, int n) { c.expect(text, "step " + std::to_string(n)); }

// One call's milliseconds from the door's start to the password prompt; what the caller
// received until then goes to `seen` when asked for.
double logOn(const Club& club, std::string* seen = nullptr)
{
    UnixPair sp;
    const double t0 = nowMs();
    Process p({HW_DOOR_BINARY, "--headless", "--line=fd:" + std::to_string(sp.fd[1]), "HEARTWYN.CFG"}, club.rig.dir(),
              {});
    sp.closeEnd(1);
    CallerEnd c(sp.fd[0]);
    answerProbe(c);
    step(c, "Password:", 1);
    const double t = nowMs() - t0;
    if (seen) *seen = c.text();
    c.send("PW\r");
    step(c, "since your last log-on.", 2);
    c.send(" ");
    step(c, "Command? ", 3);
    c.send("J\r");
    c.readToEnd();
    if (const int code = p.wait(); code != 0) throw BenchFailure("the door exited with " + std::to_string(code));
    return t;
}

double readThrough(const std::string& path)
{
    const double t0 = nowMs();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    static char buf[65536];
    while (::read(fd, buf, sizeof buf) > 0) {}
    ::close(fd);
    return nowMs() - t0;
}

}  // namespace

int main(int argc, char** argv)
{
    const BenchOptions opt = benchOptions(argc, argv, 11);
    const int members = opt.smoke ? 500 : 32000;
    try {
        const Club big(members), small(1);
        std::string bigSeen, smallSeen;
        logOn(big, &bigSeen);
        logOn(small, &smallSeen);
        const std::string bigBytes = big.rig.dir() + "/seen.bytes", smallBytes = small.rig.dir() + "/seen.bytes";
        writeBytes(bigBytes, bigSeen);
        writeBytes(smallBytes, smallSeen);
        const auto m = alternate(opt.runs, {[&] { return logOn(big); }, [&] { return logOn(small); },
                                            [&] { return readThrough(big.rig.dir() + "/USERS.IDX"); },
                                            [&] { return catToUnixSocket(bigBytes, "Password:"); },
                                            [&] { return catToUnixSocket(smallBytes, "Password:"); }});
        const double read = m[2], sent = m[3] - m[4];
        std::printf("The log-on of the last of %d members against a read of USERS.IDX and cat of the caller's bytes\n"
                    "(%d runs alternating, medians, the log-on of a club of one subtracted, and cat of its bytes):\n\n",
                    members, opt.runs);
        printHead();
        printRow("log-on of the last member", m[0] - m[1], read + sent, "read + cat", 2.0);
        std::printf("\nThe limit: read USERS.IDX %.3f ms, cat of the %zu more bytes the caller received %.3f ms\n", read,
                    bigSeen.size() - smallSeen.size(), sent);
        std::printf("Start-up to the password prompt, a club of one: %.2f ms (the process start included)\n", m[1]);
        printLeftOut("the log-on's dots cost the caller line time at a real line speed, here the line is as fast as "
                     "the socket; a cold disk.");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "logon_scan_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
