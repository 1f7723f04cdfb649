// The maintenance utility's packs and rebuilds over a club of 32,000 members and 99,000
// message lines, each against the physical limit of rewriting the same files in the
// same run.
//
// HW-UTIL runs for real in a pseudo-terminal. An operation's time runs from the key that
// starts its work to the screen that shows it done, less the sysop's question: the clock
// stops when the question is on the screen and starts again with the answer's key.
// The limit is copy_sync (this benchmark's own): a user-space read and write of every
// file the operation reads or replaces, one fsync a file and one of the directory, as
// a program that rewrites records and keeps them must at least do. Beside it, cp alone
// and cp followed by sync of the copies; cp copies in the kernel (copy_file_range),
// which no program that rewrites records can do. Each baseline's start-up (the same
// program on an empty file) is subtracted, as the utility's clock starts after its own.
//
// Usage: util_pack_bench [--smoke] [--runs N]   (default 5 runs; --smoke: a small club, one run)
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "tests/e2e/pty_session.h"
#include "tests/rig/door_rig.h"
#include "tests/util/util_files.h"

namespace {

using namespace hw;
using namespace hw::bench;
namespace fs = std::filesystem;

struct ClubSize {
    int members, oldMembers, messages, linesEach, killed;
};
constexpr ClubSize kFull{32000, 1000, 33000, 3, 1000};
constexpr ClubSize kSmoke{400, 40, 300, 3, 30};

std::string memberName(int n) { return "MEMBER " + std::to_string(n); }

// The club: members 2 to members + 1, the first oldMembers last on in 1999; messages
// of linesEach lines each between members, the first `killed` of them flagged for
// deletion.
void writeClub(const std::string& dir, const ClubSize& c)
{
    using namespace hw::test;
    const int highest = c.members + 1;
    std::string users = usersHeader(highest + 1, 5000, c.members, "12-01-2026", highest);
    std::string match = matchHeader(highest), index = indexHeader(highest);
    users.reserve(static_cast<std::size_t>(highest) * 767);
    for (int n = 2; n <= highest; ++n) {
        TestMember m;
        m.record.name = memberName(n);
        m.record.lastDate = n - 1 <= c.oldMembers ? "01-01-1999" : "12-01-2026";
        users += m.usersDatBytes();
        match += matchRecord(m.record.name, "...ABCDEF");
        index += indexEntry(m.record.name, n);
    }
    std::string idx = mailHeader(static_cast<float>(c.messages + 2), 136);
    std::string dat = mailHeader(static_cast<float>(c.messages * c.linesEach + 2), 104);
    for (int k = 0; k < c.messages; ++k) {
        const int from = 2 + (k * 7) % c.members, to = 2 + (k * 13 + 5) % c.members;
        idx += message(static_cast<float>(2 + k * c.linesEach), memberName(from), memberName(to), k < c.killed ? 3 : 1);
        for (int l = 0; l < c.linesEach; ++l)
            dat += line(l + 1 < c.linesEach ? 99999.0f : 0.0f, "Line " + std::to_string(l) + " of message " + std::to_string(k));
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
    put("EMPTY", "");
}

double ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::vector<std::string> paths(const std::string& dir, const std::vector<std::string>& files)
{
    std::vector<std::string> p;
    for (const auto& f : files) p.push_back(dir + "/" + f);
    return p;
}

// A baseline into an empty scratch directory, less the same program's run on an
// empty file.
enum class Baseline { CopySync, Cp, CpSync };

double baseline(Baseline kind, const std::string& dir, const std::vector<std::string>& files)
{
    const std::string scratch = dir + "/scratch";
    auto once = [&](const std::vector<std::string>& from) {
        fs::remove_all(scratch);
        fs::create_directory(scratch);
        std::vector<std::string> argv;
        if (kind == Baseline::CopySync) {
            argv = {HW_COPY_SYNC_BINARY, scratch};
            for (const auto& f : from) argv.push_back(f);
            return timedRun(argv);
        }
        argv = {"/bin/cp"};
        for (const auto& f : from) argv.push_back(f);
        argv.push_back(scratch + "/");
        double t = timedRun(argv);
        if (kind == Baseline::CpSync) {
            std::vector<std::string> sync = {"/bin/sync"};
            for (const auto& f : from) sync.push_back(scratch + "/" + fs::path(f).filename().string());
            sync.push_back(scratch);
            t += timedRun(sync);
        }
        return t;
    };
    const double full = once(paths(dir, files));
    const double startUp = kind == Baseline::CopySync ? once({}) : once({dir + "/EMPTY"});
    fs::remove_all(scratch);
    return full - startUp;
}

ino_t inode(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

void wait(e2e::PtySession& s, const char* text)
{
    if (!s.waitForScreen(text, std::chrono::minutes(5)))
        throw BenchFailure(std::string("never saw \"") + text + "\"\n" + s.screen().text());
}

using Clock = std::chrono::steady_clock;

// The menu's key, then the sysop's answer to the question: the work's milliseconds
// without the time the question stood on the screen.
double packWithQuestion(e2e::PtySession& s, const char* start, const char* question, const char* answer,
                        const char* done)
{
    const auto t0 = Clock::now();
    s.send(start);
    wait(s, question);
    const auto asked = Clock::now();
    const auto answered = Clock::now();
    s.send(answer);
    wait(s, done);
    const double work = ms(asked - t0) + ms(Clock::now() - answered);
    s.send(" ");
    return work;
}

// A rebuild shows nothing when it ends: done once the new file is in place and the menu
// is back.
double rebuild(e2e::PtySession& s, const std::string& dir, const char* key, const char* file)
{
    const ino_t before = inode(dir + "/" + file);
    const auto t0 = Clock::now();
    s.send(std::string(key) + "\r");
    const bool done = s.waitUntil(
        [&](const e2e::VtScreen& v) {
            return inode(dir + "/" + file) != before && v.contains("To Quit:") && !v.contains("Rebuilding");
        },
        std::chrono::minutes(5));
    if (!done) throw BenchFailure(std::string("the rebuild of ") + file + " never ended");
    return ms(Clock::now() - t0);
}

struct Operation {
    const char* what;
    std::vector<std::string> files;  // read or replaced
    double goal;                     // against copy_sync
    // Drives the utility from the menu's prompt back to it; gives the milliseconds of work.
    std::function<double(e2e::PtySession&, const std::string& dir)> drive;
};

const std::vector<Operation>& operations()
{
    static const std::vector<Operation> ops = {
        {"pack of the member files", {"USERS.DAT", "USERS.IDX", "MATCH.DAT"}, 1.3,
         [](e2e::PtySession& s, const std::string&) {
             s.send("B\r");
             wait(s, "What cut off date");
             return packWithQuestion(s, "06-01-2000\r", "Continue With Pack?", "Y\r", "Renaming Files ... DONE!");
         }},
        {"pack of the mail files", {"USERS.IDX", "MSGS.IDX", "MSGS.DAT"}, 1.3,
         [](e2e::PtySession& s, const std::string&) {
             s.send("A\r");
             wait(s, "[2] Show Messages");
             return packWithQuestion(s, "3\r", "Do you wish to continue with Pack?", "Y",
                                     "Packing and Rebuilding Complete");
         }},
        {"rebuild of MATCH.DAT", {"USERS.DAT", "MATCH.DAT"}, 1.3,
         [](e2e::PtySession& s, const std::string& dir) { return rebuild(s, dir, "5", "MATCH.DAT"); }},
        {"rebuild of USERS.IDX", {"USERS.DAT", "USERS.IDX"}, 1.3,
         [](e2e::PtySession& s, const std::string& dir) { return rebuild(s, dir, "6", "USERS.IDX"); }},
    };
    return ops;
}

// One run of the utility on a fresh copy of the club: to the menu, the operation, out.
double utilityRun(const Operation& op, const std::string& club, const std::string& dir)
{
    fs::remove_all(dir);
    fs::copy(club, dir);
    e2e::PtyOptions o;
    o.argv = {HW_UTIL_BINARY, "HEARTWYN.CFG"};
    o.workDir = dir;
    e2e::PtySession s(o);
    wait(s, "Utility Program v2.2");
    s.send(" ");
    wait(s, "To Quit:");
    const double t = op.drive(s, dir);
    wait(s, "To Quit:");
    s.send("\r");
    const auto status = s.waitForExit(std::chrono::minutes(1));
    if (!status || !status->exited || status->code != 0)
        throw BenchFailure(std::string(op.what) + ": the utility did not end normally");
    return t;
}

}  // namespace

int main(int argc, char** argv)
{
    const BenchOptions opt = benchOptions(argc, argv, 5);
    const ClubSize size = opt.smoke ? kSmoke : kFull;
    try {
        DoorRig rig;
        const std::string club = rig.dir() + "/club", dir = rig.dir() + "/run";
        fs::create_directory(club);
        writeClub(club, size);
        std::uintmax_t bytes = 0;
        for (const auto& e : fs::directory_iterator(club)) bytes += e.file_size();
        std::printf("HW-UTIL over %d members and %d message lines (%.1f MB), against copy_sync of the files\n"
                    "each operation reads or replaces (%d runs alternating, medians):\n\n",
                    size.members, size.messages * size.linesEach, static_cast<double>(bytes) / 1e6, opt.runs);
        printHead();
        std::vector<std::string> notes;
        for (const Operation& op : operations()) {
            // Each baseline copies from the club as the utility finds it.
            const auto m = alternate(opt.runs, {[&] { return utilityRun(op, club, dir); },
                                                [&] { return baseline(Baseline::CopySync, club, op.files); },
                                                [&] { return baseline(Baseline::Cp, club, op.files); },
                                                [&] { return baseline(Baseline::CpSync, club, op.files); }});
            printRow(op.what, m[0], m[1], "copy_sync", op.goal);
            char note[200];
            std::snprintf(note, sizeof note, "%s: cp %.1f ms (%.2fx), cp + sync %.1f ms (%.2fx)", op.what, m[2],
                          m[2] > 0 ? m[0] / m[2] : 0, m[3], m[3] > 0 ? m[0] / m[3] : 0);
            notes.push_back(note);
        }
        std::printf("\n");
        for (const auto& n : notes) std::printf("%s\n", n.c_str());
        printLeftOut("the utility's figure includes drawing its screens in the terminal, the baselines draw none; "
                     "the page cache is warm for both, so a cold disk's reads are not in either.");
        fs::remove_all(dir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "util_pack_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
