// HWCVT over the largest old club the formats allow: 32,000 members and 33,000
// messages of two lines each (99,000 message and line records), the converter a real
// process as the sysop starts it (headless: no terminal to draw on), from its start to
// its exit, against cp of the same old files into the same directory and cp followed
// by sync of the copies, in the same run; and, as a second limit, cp + sync of the five
// files HWCVT writes (nearly three times the bytes it reads), which says what its output
// alone costs. Every program pays its own start-up.
//
// Usage: convert_bench [--smoke] [--runs N]   (default 7 runs; --smoke: a small club, one run)
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "tests/convert/old_club_fixture.h"
#include "tests/rig/door_rig.h"

namespace {

using namespace hw;
using namespace hw::bench;
using namespace hw::test;
namespace fs = std::filesystem;

const std::vector<std::string> kOldFiles = {"USERS.DAT", "MSGS.DAT", "MSGS.IDX"};
const std::vector<std::string> kNewFiles = {"USERS.DAT", "USERS.IDX", "MATCH.DAT", "MSGS.DAT", "MSGS.IDX"};

// A text number of the old mail files, five characters: with the blank for its sign while
// that fits, without it past 9999 (the old readers take both), so that all 33,000
// messages and 66,000 lines are counted, not the first digits of their numbers.
std::string mailNumber(int n)
{
    const std::string signed_ = " " + std::to_string(n);
    return signed_.size() <= 5 ? signed_ : std::to_string(n);
}

std::string doorName(int n) { return "DOOR" + std::to_string(n) + "-" + std::to_string(n); }

void put(const std::string& path, const std::string& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) throw BenchFailure("writing " + path);
    std::fclose(f);
}

// The old generation's three files: members 2 to members + 1 (every hundredth deleted),
// messages between them, each of two lines.
void writeOldClub(const std::string& dir, int members, int messages)
{
    const int highest = members + 1;
    std::string users = oldUsersHeader(" " + std::to_string(highest + 1), " " + std::to_string(highest));
    users.reserve(static_cast<std::size_t>(highest) * 185);
    for (int n = 2; n <= highest; ++n) {
        OldMember m;
        m.name = n % 100 == 0 ? "*DELETED*" : "MEMBER " + std::to_string(n);
        m.doorName = doorName(n);
        m.city = "Anytown";
        m.password = "SECRET";
        m.lastDate = "12-01-2026";
        m.lastTime = "20:15";
        m.answers = "BCCABCABCABCA";
        m.readCount = " 3";
        users += m.bytes();
    }
    constexpr int kLinesEach = 2;
    std::string idx = oldMailHeader(mailNumber(messages + 2));
    std::string dat = oldMailHeader(mailNumber(messages * kLinesEach + 2));
    for (int k = 0; k < messages; ++k) {
        const int from = 2 + (k * 7) % members, to = 2 + (k * 13 + 5) % members;
        OldMessage msg;
        msg.firstLine = mailNumber(2 + k * kLinesEach);
        msg.from = doorName(from);
        msg.to = doorName(to);
        msg.date = "12-01-2026";
        msg.time = "20:15";
        msg.subject = "Hello";
        idx += msg.bytes();
        dat += oldLine(" 99999", "The first line of message " + std::to_string(k));
        dat += oldLine(" 0", "The second line.");
    }
    put(dir + "/USERS.DAT", users);
    put(dir + "/MSGS.DAT", dat);
    put(dir + "/MSGS.IDX", idx);
}

void freshCopy(const std::string& club, const std::string& dir)
{
    fs::remove_all(dir);
    fs::copy(club, dir);
}

double convert(const std::string& club, const std::string& dir, int messages)
{
    freshCopy(club, dir);
    const double t = timedRun({HW_HWCVT_BINARY, "--headless"}, dir);
    if (!fs::exists(dir + "/USERS.IDX")) throw BenchFailure("HWCVT wrote no USERS.IDX");
    // Every message converted, the header's record and 136 bytes each.
    const auto converted = static_cast<int>(fs::file_size(dir + "/MSGS.IDX") / 136) - 1;
    if (converted != messages)
        throw BenchFailure("HWCVT converted " + std::to_string(converted) + " messages of " + std::to_string(messages));
    return t;
}

// cp of `files` from a fresh copy of `club` into an empty directory, and sync of the copies.
double copy(const std::string& club, const std::string& dir, bool sync,
            const std::vector<std::string>& files = kOldFiles)
{
    freshCopy(club, dir);
    const std::string scratch = dir + "/scratch";
    fs::create_directory(scratch);
    std::vector<std::string> cp = {"/bin/cp"}, flush = {"/bin/sync"};
    for (const auto& f : files) {
        cp.push_back(dir + "/" + f);
        flush.push_back(scratch + "/" + f);
    }
    cp.push_back(scratch + "/");
    flush.push_back(scratch);
    double t = timedRun(cp);
    if (sync) t += timedRun(flush);
    return t;
}

}  // namespace

int main(int argc, char** argv)
{
    const BenchOptions opt = benchOptions(argc, argv, 7);
    const int members = opt.smoke ? 300 : 32000, messages = opt.smoke ? 300 : 33000;
    try {
        DoorRig rig;
        const std::string club = rig.dir() + "/club", dir = rig.dir() + "/run";
        fs::create_directory(club);
        writeOldClub(club, members, messages);
        // The files HWCVT writes, for a second yardstick: the bytes it must write and flush
        // are nearly three times those it reads.
        const std::string converted = rig.dir() + "/converted";
        convert(club, converted, messages);
        std::uintmax_t newBytes = 0;
        for (const auto& f : kNewFiles) newBytes += fs::file_size(converted + "/" + f);
        const auto m = alternate(opt.runs, {[&] { return convert(club, dir, messages); },
                                            [&] { return copy(club, dir, false); }, [&] { return copy(club, dir, true); },
                                            [&] { return copy(converted, dir, true, kNewFiles); }});
        std::printf("HWCVT over an old club of %d members and %d messages of two lines (%d runs alternating, "
                    "medians):\n\n",
                    members, messages, opt.runs);
        printHead();
        printRow("HWCVT, start to exit", m[0], m[2], "cp + sync", 3.0);
        // The second limit: what writing and keeping its own output alone costs. No goal of
        // its own; the row above holds it.
        std::printf("| %-44s | %9.3f ms | %9.3f ms (cp + sync of the five files it writes, %.1f MB) | %6.2fx | "
                    "none |\n",
                    "HWCVT, start to exit", m[0], m[3], static_cast<double>(newBytes) / 1e6,
                    m[3] > 0 ? m[0] / m[3] : 0);
        std::printf("\nBeside it: cp alone %.1f ms, HWCVT %.1fx that.\n", m[1], m[1] > 0 ? m[0] / m[1] : 0);
        printLeftOut("a cold disk (the old files are in the page cache for every program); HWCVT's console, run "
                     "headless here as a BBS would, where a sysop at a terminal also sees it drawn.");
        fs::remove_all(dir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "convert_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
