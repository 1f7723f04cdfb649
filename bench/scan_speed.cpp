// What a caller waits for while the door runs the matching search over 32,000 members,
// the door a real process with its caller on a Unix socket, against the physical limit
// measured in the same run: a sequential read of the files the search reads, USERS.DAT
// and MATCH.DAT (64 KiB at a time, from the page cache, as the door finds them).
//
// The search runs at 50 per cent; one member in a thousand reaches it, so 32 are listed
// over four screens and every member is scored. The time runs from the percentage typed
// to the end of the results, less the same for a club of one; the key the caller
// presses at each full screen of results is answered at once and its round trip
// counted.
//
// Usage: scan_speed [--smoke] [--runs N]   (default 7 runs; --smoke: 2,000 members, one run)
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "bench/bench_support.h"
#include "datafiles/member_files.h"
#include "tests/rig/door_rig.h"
#include "tests/rig/test_member.h"

namespace hw::bench {
namespace {

constexpr int kListedEvery = 1000;
const std::string kCaller = "Rose Marlow";

// A club of `members`, the caller the last of them, with the demo's questionnaire.
struct Club {
    explicit Club(int members)
    {
        DropFile drop;
        drop.line(1) = "COM1:";
        drop.line(10) = kCaller;
        rig.writeDoor({}, drop);
        rig.writeFile("QUEST.DAT", readWhole(HW_DEMO_DIR "/QUEST.DAT"));
        RecordFile usersDat(rig.files(), rig.dir() + "/USERS.DAT", kUsersDatLength);
        RecordFile usersIdx(rig.files(), rig.dir() + "/USERS.IDX", kUsersIdxLength);
        RecordFile matchDat(rig.files(), rig.dir() + "/MATCH.DAT", kMatchDatLength);
        for (int i = 1; i <= members; ++i) {
            TestMember m;
            const bool caller = i == members;
            m.record.name = caller ? kCaller : "Member " + std::to_string(i);
            m.record.city = "Anytown";
            m.record.password = "SECRET";
            m.record.lastTime = "20:15";
            // Compatible with the caller and of any age; one in kListedEvery answers eight
            // of the ten questions as the caller wishes (80 per cent), the others none.
            const bool listed = i % kListedEvery == 0;
            m.record.answers = caller ? "BCCACBABACCBB"
                               : (i % 2 ? "ACD" : "BCB") + std::string(10, listed ? 'A' : 'Z');
            m.record.answers.resize(kAnswerCount, ' ');
            if (caller) {
                m.match.answers[0] = m.match.answers[1] = m.match.answers[2] = "...";
                const char* wishes[] = {"ABC", "AC", "ABE", "A", "AB", "ABC", "", "ACE", "", "ABD"};
                for (std::size_t q = 0; q < 10; ++q) m.match.answers[q + 3] = wishes[q];
            }
            m.record.bio[0] = "A member the benchmark made.";
            storeMember(usersDat, usersIdx, matchDat, m, "12-01-2026");
        }
    }
    static std::string readWhole(const std::string& path)
    {
        std::string s;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) throw std::runtime_error("cannot read " + path);
        char buf[65536];
        for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) s.append(buf, static_cast<std::size_t>(n));
        ::close(fd);
        return s;
    }
    DoorRig rig;
};

// The sequential read of a file, in milliseconds.
double readThrough(const std::string& path)
{
    const double t0 = nowMs();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    static char buf[65536];
    while (::read(fd, buf, sizeof buf) > 0) {}
    ::close(fd);
    return nowMs() - t0;
}

void step(CallerEnd& c, const char* text) { c.expect(text, "the search's call"); }

// One call: the log-on, a search at 50 per cent, and goodbye; the search's time.
double search(const Club& club)
{
    UnixPair sp;
    Process p({HW_DOOR_BINARY, "--headless", "--line=fd:" + std::to_string(sp.fd[1]), "HEARTWYN.CFG"}, club.rig.dir(),
              {});
    sp.closeEnd(1);
    CallerEnd c(sp.fd[0]);
    step(c, "Password:");
    c.send("SECRET\r");
    step(c, "since your last log-on.");
    c.send(" ");
    step(c, "Command? ");
    c.send("F\r");
    step(c, "All Ages");
    step(c, "> ");
    c.send("\r");
    step(c, "start out around 60)");
    step(c, "> ");
    c.forget();
    const double s0 = nowMs();
    c.send("50\r");
    // A full screen of results waits for a key; the count line ends the search.
    for (;;) {
        step(c, "Press [");
        if (c.text().find("made today!") != std::string::npos || c.text().find("do not match anyone") != std::string::npos)
            break;
        c.send(" ");
    }
    const double t = nowMs() - s0;
    c.send(" ");
    step(c, "Command? ");
    c.send("J\r");
    c.readToEnd();
    if (const int code = p.wait(); code != 0) throw BenchFailure("the door exited with " + std::to_string(code));
    return t;
}

}  // namespace
}  // namespace hw::bench

int main(int argc, char** argv)
{
    using namespace hw::bench;
    const BenchOptions opt = benchOptions(argc, argv, 7);
    const int members = opt.smoke ? 2000 : 32000;
    try {
        const Club big(members), small(1);
        const auto m = alternate(opt.runs, {[&] { return search(big); }, [&] { return search(small); },
                                            [&] {
                                                return readThrough(big.rig.dir() + "/USERS.DAT") +
                                                       readThrough(big.rig.dir() + "/MATCH.DAT");
                                            }});
        std::printf("The matching search over %d members, %d listed, against a sequential read of USERS.DAT and\n"
                    "MATCH.DAT (%d runs alternating, medians, the same search in a club of one subtracted):\n\n",
                    members, members / kListedEvery, opt.runs);
        printHead();
        printRow("matching search at 50 %, some listed", m[0] - m[1], m[2], "read both files", 2.0);
        printLeftOut("a cold disk; the line's speed (here as fast as the socket, where a real line spends time "
                     "on the results it shows).");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "scan_speed: %s\n", e.what());
        return 1;
    }
    return 0;
}
