// The log-on's new-mail check over an MSGS.IDX of 99,000 messages, the member's own at
// the end: real calls of the door in a pseudo-terminal, timed from the password's Enter
// to the mail report, with 99,000 messages and with none; the difference is what the
// scan costs. Beside it, in the same run, a plain sequential read of the same file. Prints
// the figures and their ratio; exits 1 only when a call went wrong.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/pty_session.h"
#include "tests/rig/door_rig.h"
#include "tests/rig/member_fixture.h"

namespace {

using namespace hw;
using Clock = std::chrono::steady_clock;

constexpr int kMessages = 99000;
constexpr int kRounds = 5;

std::string single(float v)
{
    const auto bits = std::bit_cast<std::uint32_t>(v);
    std::string s;
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
    return s;
}

std::string pad(std::string s, std::size_t n)
{
    s.resize(n, ' ');
    return s;
}

// MSGS.IDX of `messages` one-line messages, the last three for MEMBER; MSGS.DAT to match.
void writeMail(DoorRig& rig, int messages)
{
    std::string idx = single(static_cast<float>(messages + 2)) + std::string(132, '\0');
    std::string dat = single(static_cast<float>(messages + 2)) + std::string(100, '\0');
    idx.reserve(static_cast<std::size_t>(messages + 1) * 136);
    dat.reserve(static_cast<std::size_t>(messages + 1) * 104);
    for (int m = 0; m < messages; ++m) {
        const std::string to = m >= messages - 3 ? "JOHN SMITH" : "MEMBER " + std::to_string(m % 500);
        idx += std::string(4, '\0') + single(static_cast<float>(m + 2)) + pad("ROSE RED", 32) + pad(to, 32) +
               "12-01-2026" + "10:00" + pad("Hello", 45) + single(m % 3 == 0 ? 1.0f : 0.0f);
        dat += single(static_cast<float>(messages + 2)) + single(0.0f) + pad("Hi.", 96);
    }
    rig.writeFile("MSGS.IDX", idx);
    rig.writeFile("MSGS.DAT", dat);
}

// One call's seconds from the password's Enter to the mail report; -1 when it went wrong.
double timedLogOn(const std::string& dir)
{
    e2e::PtyOptions o;
    o.argv = {HW_DOOR_BINARY, "HEARTWYN.CFG"};
    o.workDir = dir;
    e2e::PtySession call(o);
    if (!call.waitForScreen("Password:")) return -1;
    const auto start = Clock::now();
    call.send("PW\r");
    if (!call.waitForScreen("since your last log-on.")) return -1;
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    call.send(" ");
    if (!call.waitForScreen("Command?")) return -1;
    call.send("J\r");
    const auto status = call.waitForExit();
    return status && status->code == 0 ? seconds : -1;
}

// The quickest of kRounds calls.
double bestLogOn(const std::string& dir)
{
    double best = 1e9;
    for (int i = 0; i < kRounds; ++i) {
        const double s = timedLogOn(dir);
        if (s < 0) return -1;
        best = std::min(best, s);
    }
    return best;
}

// The quickest of kRounds sequential reads of the whole file, in 64 KiB reads.
double bestRead(const std::string& path)
{
    std::vector<char> buffer(64 * 1024);
    double best = 1e9;
    for (int i = 0; i < kRounds; ++i) {
        const auto start = Clock::now();
        const int fd = ::open(path.c_str(), O_RDONLY);
        if (fd < 0) return -1;
        while (::read(fd, buffer.data(), buffer.size()) > 0) {
        }
        ::close(fd);
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

}  // namespace

int main()
{
    DoorRig empty, full;
    for (DoorRig* rig : {&empty, &full}) {
        rig->writeDoor();
        TestMember member;
        member.record.password = "PW";
        seedMember(*rig, member);
    }
    writeMail(empty, 0);
    writeMail(full, kMessages);

    const double none = bestLogOn(empty.dir());
    const double many = bestLogOn(full.dir());
    const double read = bestRead(full.dir() + "/MSGS.IDX");
    if (none < 0 || many < 0 || read < 0) {
        std::fprintf(stderr, "mail_check_bench: a call went wrong\n");
        return 1;
    }
    const double scan = many - none;
    std::printf("log-on to the mail report: %.1f ms with no mail, %.1f ms with %d messages\n", none * 1e3, many * 1e3,
                kMessages);
    std::printf("the scan: %.1f ms; a sequential read of the same MSGS.IDX (%.1f MB): %.1f ms\n", scan * 1e3,
                (kMessages + 1) * 136 / 1e6, read * 1e3);
    std::printf("ratio: %.2f (goal: at most 2)\n", scan / read);
    return 0;
}
