// The maintenance utility's packs and rebuilds over a club of 32,000 members and 99,000
// message lines, each against cp of the same files in the same run.
//
// HW-UTIL runs for real in a pseudo-terminal. An operation's time runs from the key that
// starts its work to the screen that shows it done, less the time the sysop spends on its
// question (the clock stops while the question waits). The baseline is one cp process
// that copies every file the operation reads or replaces into a scratch directory, the
// page cache warm for both. cp does not flush what it wrote; the utility flushes every new
// file and the directory, so a second baseline runs sync on the copies after cp. The
// utility's figure includes drawing its screens in the terminal; the baselines draw none.
// Prints one line an operation: the medians of the runs and the ratios.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/pty_session.h"
#include "tests/rig/door_rig.h"
#include "tests/util/util_files.h"

namespace {

using namespace hw;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kMembers = 32000, kOldMembers = 1000;
constexpr int kMessages = 33000, kLinesEach = 3, kKilled = 1000;
constexpr int kRuns = 5;

std::string memberName(int n) { return "MEMBER " + std::to_string(n); }

// The club: members 2 to 32,001, the first kOldMembers last on in 1999; 33,000 messages
// of three lines each between members, kKilled of them flagged for deletion.
void writeClub(const std::string& dir)
{
    using namespace hw::test;
    const int highest = kMembers + 1;
    std::string users = usersHeader(highest + 1, 5000, kMembers, "12-01-2026", highest);
    std::string match = matchHeader(highest), index = indexHeader(highest);
    users.reserve(static_cast<std::size_t>(highest) * 767);
    for (int n = 2; n <= highest; ++n) {
        TestMember m;
        m.record.name = memberName(n);
        m.record.lastDate = n - 1 <= kOldMembers ? "01-01-1999" : "12-01-2026";
        users += m.usersDatBytes();
        match += matchRecord(m.record.name, "...ABCDEF");
        index += indexEntry(m.record.name, n);
    }
    std::string idx = mailHeader(static_cast<float>(kMessages + 2), 136);
    std::string dat = mailHeader(static_cast<float>(kMessages * kLinesEach + 2), 104);
    for (int k = 0; k < kMessages; ++k) {
        const int from = 2 + (k * 7) % kMembers, to = 2 + (k * 13 + 5) % kMembers;
        idx += message(static_cast<float>(2 + k * kLinesEach), memberName(from), memberName(to), k < kKilled ? 3 : 1);
        for (int l = 0; l < kLinesEach; ++l)
            dat += line(l + 1 < kLinesEach ? 99999.0f : 0.0f, "Line " + std::to_string(l) + " of message " + std::to_string(k));
    }
    auto put = [&dir](const char* name, const std::string& bytes) {
        FILE* f = std::fopen((dir + "/" + name).c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    };
    put("HEARTWYN.CFG", ConfigFile().text());
    put("USERS.DAT", users);
    put("MATCH.DAT", match);
    put("USERS.IDX", index);
    put("MSGS.IDX", idx);
    put("MSGS.DAT", dat);
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One cp process copying the files into an empty scratch directory; with `flushed`, a
// sync of the copies and the directory follows, as the utility flushes its new files.
double cpSeconds(const std::string& dir, const std::vector<std::string>& files, bool flushed)
{
    const std::string scratch = dir + "/scratch";
    fs::remove_all(scratch);
    fs::create_directory(scratch);
    std::string cmd = "cd '" + dir + "' && cp";
    for (const std::string& f : files) cmd += " " + f;
    cmd += " scratch/";
    if (flushed) cmd += " && sync scratch/* scratch";
    const auto t0 = Clock::now();
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "cp failed\n");
    const double s = seconds(Clock::now() - t0);
    fs::remove_all(scratch);
    return s;
}

ino_t inode(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

struct Operation {
    const char* what;
    std::vector<std::string> files;  // read or replaced
    // Drives the utility from the menu's prompt back to it; returns the seconds of work.
    std::function<double(e2e::PtySession&, const std::string& dir)> drive;
};

bool wait(e2e::PtySession& s, const char* text)
{
    if (s.waitForScreen(text, std::chrono::minutes(5))) return true;
    std::fprintf(stderr, "never saw \"%s\"\n%s\n", text, s.screen().text().c_str());
    return false;
}

// A rebuild shows nothing when it ends: done once the new file is in place and the menu
// is back.
double rebuild(e2e::PtySession& s, const std::string& dir, const char* key, const char* file)
{
    const ino_t before = inode(dir + "/" + file);
    const auto t0 = Clock::now();
    s.send(std::string(key) + "\r");
    s.waitUntil([&](const e2e::VtScreen& v) {
        return inode(dir + "/" + file) != before && v.contains("To Quit:") && !v.contains("Rebuilding");
    }, std::chrono::minutes(5));
    return seconds(Clock::now() - t0);
}

const std::vector<Operation>& operations()
{
    static const std::vector<Operation> ops = {
        {"pack of the member files", {"USERS.DAT", "USERS.IDX", "MATCH.DAT"},
         [](e2e::PtySession& s, const std::string&) {
             s.send("B\r");
             if (!wait(s, "What cut off date")) return -1.0;
             const auto t0 = Clock::now();
             s.send("06-01-2000\r");
             if (!wait(s, "Continue With Pack?")) return -1.0;
             const auto t1 = Clock::now();
             s.send("Y\r");
             if (!wait(s, "Renaming Files ... DONE!")) return -1.0;
             const double work = seconds(t1 - t0) + seconds(Clock::now() - t1);
             s.send(" ");
             return work;
         }},
        {"pack of the mail files", {"USERS.IDX", "MSGS.IDX", "MSGS.DAT"},
         [](e2e::PtySession& s, const std::string&) {
             s.send("A\r");
             if (!wait(s, "[2] Show Messages")) return -1.0;
             const auto t0 = Clock::now();
             s.send("3\r");
             if (!wait(s, "Do you wish to continue with Pack?")) return -1.0;
             const auto t1 = Clock::now();
             s.send("Y");
             if (!wait(s, "Packing and Rebuilding Complete")) return -1.0;
             const double work = seconds(t1 - t0) + seconds(Clock::now() - t1);
             s.send(" ");
             return work;
         }},
        {"rebuild of MATCH.DAT", {"USERS.DAT", "MATCH.DAT"},
         [](e2e::PtySession& s, const std::string& dir) { return rebuild(s, dir, "5", "MATCH.DAT"); }},
        {"rebuild of USERS.IDX", {"USERS.DAT", "USERS.IDX"},
         [](e2e::PtySession& s, const std::string& dir) { return rebuild(s, dir, "6", "USERS.IDX"); }},
    };
    return ops;
}

}  // namespace

int main()
{
    DoorRig rig;
    const std::string club = rig.dir() + "/club", dir = rig.dir() + "/run";
    fs::create_directory(club);
    writeClub(club);
    std::uintmax_t bytes = 0;
    for (const auto& e : fs::directory_iterator(club)) bytes += e.file_size();
    std::printf("club: %d members, %d message lines, %.1f MB\n", kMembers, kMessages * kLinesEach, bytes / 1e6);
    int failed = 0;
    for (const Operation& op : operations()) {
        std::vector<double> util, cp, cpSync;
        for (int run = 0; run < kRuns; ++run) {
            fs::remove_all(dir);
            fs::copy(club, dir);
            cp.push_back(cpSeconds(dir, op.files, false));
            cpSync.push_back(cpSeconds(dir, op.files, true));
            e2e::PtyOptions o;
            o.argv = {HW_UTIL_BINARY, "HEARTWYN.CFG"};
            o.workDir = dir;
            e2e::PtySession s(o);
            if (!wait(s, "Utility Program v2.2")) return 1;
            s.send(" ");
            if (!wait(s, "To Quit:")) return 1;
            const double t = op.drive(s, dir);
            if (t < 0 || !wait(s, "To Quit:")) {
                ++failed;
                break;
            }
            s.send("\r");
            const auto status = s.waitForExit(std::chrono::minutes(1));
            if (!status || status->code != 0) {
                std::fprintf(stderr, "%s: the utility did not end normally\n", op.what);
                ++failed;
                break;
            }
            util.push_back(t);
        }
        if (util.size() != static_cast<std::size_t>(kRuns)) continue;
        std::printf("%-26s HW-UTIL %6.3f s   cp %6.3f s (ratio %5.2f)   cp+sync %6.3f s (ratio %5.2f)   medians of %d\n",
                    op.what, median(util), median(cp), median(util) / median(cp), median(cpSync),
                    median(util) / median(cpSync), kRuns);
    }
    fs::remove_all(dir);
    return failed ? 1 : 0;
}
