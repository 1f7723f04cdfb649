// What a caller waits for while the door scans the member files, the door a real
// process with its caller on a Unix socket, against the physical limit measured in the
// same run: a sequential read of the file the scan reads (64 KiB at a time, from the
// page cache, as the door finds it).
//
// - the log-on of the last of 32,000 members: from the door's start to "Password:",
//   less the same for a club of one member (start-up and the screens around the scan);
//   against reading USERS.IDX.
// - a matching search over the 32,000: from the percentage typed to the end of the
//   results, less the same for a club of one; against reading USERS.DAT. No candidate
//   reaches the percentage, so every member is scored and none listed.
//
// Left out: the log-on's dots cost the caller line time at a real line speed; here the
// line is as fast as the socket. Runs alternate; figures are medians.
//
// Usage: scan_speed [runs]   (default 7)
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

constexpr int kMembers = 32000;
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
        RecordFile usersDat(rig.dir() + "/USERS.DAT", kUsersDatLength);
        RecordFile usersIdx(rig.dir() + "/USERS.IDX", kUsersIdxLength);
        RecordFile matchDat(rig.dir() + "/MATCH.DAT", kMatchDatLength);
        for (int i = 1; i <= members; ++i) {
            TestMember m;
            const bool caller = i == members;
            m.record.name = caller ? kCaller : "Member " + std::to_string(i);
            m.record.city = "Anytown";
            m.record.password = "SECRET";
            m.record.lastTime = "20:15";
            // Compatible with the caller, of any age, and answering no question as wished.
            m.record.answers = caller ? "BCCACBABACCBB" : (i % 2 ? "ACD" : "BCB") + std::string(10, 'Z');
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

struct Times {
    double logOn, search;
};

// One call: the log-on, a search at 100 per cent, and goodbye.
Times call(const Club& club)
{
    UnixPair sp;
    const double t0 = nowMs();
    Process p({HW_DOOR_BINARY, "--headless", "--line=fd:" + std::to_string(sp.fd[1]), "HEARTWYN.CFG"}, club.rig.dir(),
              {});
    sp.closeEnd(1);
    CallerEnd c(sp.fd[0]);
    if (!c.waitFor("Password:")) throw std::runtime_error("no password prompt");
    Times t{nowMs() - t0, 0};
    c.send("SECRET\r");
    if (!c.waitFor("since your last log-on.")) throw std::runtime_error("no mail check");
    c.send(" ");
    if (!c.waitFor("Command? ")) throw std::runtime_error("no menu after the log-on");
    c.send("F\r");
    if (!c.waitFor("All Ages") || !c.waitFor("> ")) throw std::runtime_error("no age question");
    c.send("\r");
    if (!c.waitFor("start out around 60)") || !c.waitFor("> ")) throw std::runtime_error("no percentage question");
    const double s0 = nowMs();
    c.send("100\r");
    if (!c.waitFor("Press [")) throw std::runtime_error("no end of the results");
    t.search = nowMs() - s0;
    c.send(" ");
    if (!c.waitFor("Command? ")) throw std::runtime_error("no menu after the search");
    c.send("J\r");
    c.readToEnd();
    p.wait();
    return t;
}

}  // namespace
}  // namespace hw::bench

int main(int argc, char** argv)
{
    using namespace hw::bench;
    const int runs = argc > 1 ? std::atoi(argv[1]) : 7;
    try {
        const Club big(kMembers), small(1);
        Times bigTimes{}, smallTimes{};
        const auto m = alternate(runs, {[&] { return (bigTimes = call(big)).logOn; }, [&] { return bigTimes.search; },
                                        [&] { return (smallTimes = call(small)).logOn; },
                                        [&] { return smallTimes.search; },
                                        [&] { return readThrough(big.rig.dir() + "/USERS.IDX"); },
                                        [&] { return readThrough(big.rig.dir() + "/USERS.DAT"); }});
        std::printf("Scans over %d members against a sequential read of the file they scan (%d runs, medians,\n"
                    "the same call with a club of one subtracted):\n\n",
                    kMembers, runs);
        std::printf("| %-44s | %12s | %20s | %7s | %s |\n", "what", "door", "limit", "ratio", "goal");
        std::printf("|---|---|---|---|---|\n");
        printRow("log-on of the last member", m[0] - m[2], m[4], "read USERS.IDX", 2.0);
        printRow("matching search, none listed", m[1] - m[3], m[5], "read USERS.DAT", 2.0);
        std::printf("\nStart-up to the password prompt, a club of one: %.2f ms (the process start included)\n", m[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "scan_speed: %s\n", e.what());
        return 1;
    }
    return 0;
}
