// The log-on's new-mail check over an MSGS.IDX of 99,000 messages, the member's own at
// the end: real calls of the door, headless, its caller on a Unix socket as a BBS hands
// one over, timed from the password's Enter to the mail report, with 99,000 messages and
// with none; the difference is what the scan costs. Against it, in the same run, what the
// scan cannot do without: a plain sequential read of the same file (64 KiB at a time,
// from the page cache), and cat of the bytes the caller received meanwhile into the same
// kind of socket, less cat of those of the call with no mail (the scan's dots and their
// erases, 14 bytes a message for the ANSI caller here). All alternate; figures are
// medians.
// Exits 1 when a call went wrong.
//
// Usage: mail_check_bench [--smoke] [--runs N]   (default 11 runs; --smoke: 2,000 messages, one run)
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "tests/rig/door_rig.h"
#include "tests/rig/member_fixture.h"

namespace {

using namespace hw;
using Clock = std::chrono::steady_clock;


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

// One call's milliseconds from the password's Enter to the mail report; what the caller
// received meanwhile goes to `seen` when asked for.
double timedLogOn(const std::string& dir, std::string* seen = nullptr)
{
    bench::UnixPair sp;
    bench::Process p({HW_DOOR_BINARY, "--headless", "--line=fd:" + std::to_string(sp.fd[1]), "HEARTWYN.CFG"}, dir,
                     {});
    sp.closeEnd(1);
    bench::CallerEnd c(sp.fd[0]);
    bench::answerProbe(c);
    c.expect("Password:", "the password prompt");
    c.forget();
    const auto start = Clock::now();
    c.send("PW\r");
    c.expect("since your last log-on.", "the mail report");
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (seen) *seen = c.text();
    c.send(" ");
    c.expect("Command? ", "the menu");
    c.send("J\r");
    c.readToEnd();
    if (const int code = p.wait(); code != 0) throw bench::BenchFailure("the door exited with " + std::to_string(code));
    return ms;
}

// A sequential read of the whole file, in 64 KiB reads, in milliseconds.
double readThrough(const std::string& path)
{
    std::vector<char> buffer(64 * 1024);
    const auto start = Clock::now();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw bench::BenchFailure("cannot read " + path);
    while (::read(fd, buffer.data(), buffer.size()) > 0) {
    }
    ::close(fd);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    const bench::BenchOptions opt = bench::benchOptions(argc, argv, 11);
    const int messages = opt.smoke ? 2000 : 99000;
    try {
        DoorRig empty, full;
        for (DoorRig* rig : {&empty, &full}) {
            DropFile drop;
            drop.line(1) = "COM1:";
            drop.line(20) = "GR";  // an ANSI caller, who gets every dot in colour
            rig->writeDoor({}, drop);
            TestMember member;
            member.record.password = "PW";
            seedMember(*rig, member);
        }
        writeMail(empty, 0);
        writeMail(full, messages);
        std::string fullSeen, emptySeen;
        timedLogOn(full.dir(), &fullSeen);
        timedLogOn(empty.dir(), &emptySeen);
        const std::string fullBytes = full.dir() + "/seen.bytes", emptyBytes = empty.dir() + "/seen.bytes";
        bench::writeBytes(fullBytes, fullSeen);
        bench::writeBytes(emptyBytes, emptySeen);
        const auto m = bench::alternate(opt.runs, {[&] { return timedLogOn(full.dir()); },
                                                   [&] { return timedLogOn(empty.dir()); },
                                                   [&] { return readThrough(full.dir() + "/MSGS.IDX"); },
                                                   [&] { return bench::catToUnixSocket(fullBytes, "since your last log-on."); },
                                                   [&] { return bench::catToUnixSocket(emptyBytes, "since your last log-on."); }});
        const double read = m[2], sent = m[3] - m[4];
        std::printf("The log-on's mail check over %d messages (%.1f MB of MSGS.IDX) against a read of it and cat of\n"
                    "the caller's bytes (%d runs alternating, medians, the same log-on with no mail subtracted, and cat\n"
                    "of its bytes):\n\n",
                    messages, (messages + 1) * 136 / 1e6, opt.runs);
        bench::printHead();
        bench::printRow("mail check at log-on", m[0] - m[1], read + sent, "read + cat", 2.0);
        std::printf("\nThe limit: read MSGS.IDX %.3f ms, cat of the %zu more bytes the caller received %.3f ms\n", read,
                    fullSeen.size() - emptySeen.size(), sent);
        std::printf("Password to the mail report: %.1f ms with no mail, %.1f ms with %d messages\n", m[1], m[0],
                    messages);
        bench::printLeftOut("a cold disk; a real line's speed, at which the scan's dots cost the caller line time "
                            "(here the line is as fast as the socket).");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mail_check_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
