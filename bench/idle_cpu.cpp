// How much of a core a call costs while the caller sits at a prompt and types nothing.
//
// For each prompt (the main menu, a question screen of the profile questionnaire, the
// bio editor's text entry) a real door runs in a pseudo-terminal of its own, is brought
// to the prompt, left a second to finish drawing, and then sampled from /proc over the
// window: the CPU its own threads ran (the scheduler's count, in nanoseconds) and
// utime+stime from /proc/<pid>/stat (in clock ticks) at the start and the end. Both are
// the process's own counters, so the difference cannot be negative. The figure is that
// CPU over the window's wall time, as a fraction of one core, beside the goal of at most
// 0.02% of a core.
//
// The door serves its console to watchers, as every door does unless told otherwise;
// at the main menu two more rows show the same door serving none (--watch-dir=none) and
// with one `heartwynder --watch` attached (the watcher's own CPU is not counted).
//
// What a figure leaves out: the kernel's work that is not charged to the door (the
// timer interrupts that wake it, the pseudo-terminal's side), and this program's own.
//
//     idle_cpu [--seconds N]     N seconds at each prompt (default 60)
//     idle_cpu --smoke           one second at each: the benchmark still works
//
// Exits 1 only when a call went wrong (a prompt never came, or the door left it).
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/pty_session.h"
#include "tests/match/quest_fixture.h"
#include "tests/rig/door_rig.h"
#include "tests/rig/member_fixture.h"

namespace {

using namespace hw;
using Clock = std::chrono::steady_clock;

constexpr double kGoal = 0.0002;  // of one core
// The door logs a silent caller off after four minutes; the settling second and the
// window stay well inside that.
constexpr int kMostSeconds = 230;

// The door's CPU so far by both of the kernel's counts.
struct CpuSample {
    long long ticks = 0;    // utime + stime, in clock ticks
    long long runNs = 0;    // the scheduler's run time of every thread, in nanoseconds
    long long wakeups = 0;  // voluntary context switches: how often it went to sleep
};

std::optional<std::string> readWhole(const std::string& path)
{
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::optional<CpuSample> sample(pid_t pid)
{
    const std::string proc = "/proc/" + std::to_string(pid);
    const auto stat = readWhole(proc + "/stat");
    if (!stat) return std::nullopt;
    // The command name is in brackets and may hold blanks; the fields count from after it.
    const std::size_t close = stat->rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(stat->substr(close + 2));
    std::vector<std::string> f;
    for (std::string w; fields >> w;) f.push_back(w);
    // State is field 3, utime field 14 and stime field 15 of the whole line.
    if (f.size() < 13) return std::nullopt;
    CpuSample s;
    s.ticks = std::stoll(f[11]) + std::stoll(f[12]);

    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator(proc + "/task", ec)) {
        const auto sched = readWhole(task.path().string() + "/schedstat");
        if (sched) s.runNs += std::atoll(sched->c_str());
        const auto status = readWhole(task.path().string() + "/status");
        if (!status) continue;
        const std::size_t at = status->find("\nvoluntary_ctxt_switches:");
        if (at != std::string::npos) s.wakeups += std::atoll(status->c_str() + at + 25);
    }
    if (ec) return std::nullopt;
    return s;
}

struct Prompt {
    const char* name;
    // Brings a logged-on call at the main menu to the prompt; false when it went wrong.
    std::function<bool(e2e::PtySession&)> reach;
    const char* shown;  // what stays on the screen while the call waits at the prompt
    std::vector<std::string> doorOptions = {};
    bool watched = false;  // a watcher attached to the node meanwhile
};

struct Figure {
    double seconds = 0;
    CpuSample used;
};

// A QUEST.DAT for the question screens: a few questions after the three built in.
std::string questionnaire()
{
    return test::questDat({test::numberedBlock("How tall are you?", "How tall should your partner be?", 5),
                           test::numberedBlock("Do you smoke?", "Should your partner smoke?", 3)});
}

std::optional<Figure> idleAt(const Prompt& p, int seconds)
{
    DoorRig rig;
    rig.writeDoor();
    rig.writeFile("QUEST.DAT", questionnaire());
    TestMember member;
    member.record.password = "PW";
    seedMember(rig, member);

    e2e::PtyOptions o;
    o.argv = {HW_DOOR_BINARY};
    o.argv.insert(o.argv.end(), p.doorOptions.begin(), p.doorOptions.end());
    o.argv.push_back("HEARTWYN.CFG");
    o.workDir = rig.dir();
    e2e::PtySession call(o);
    if (!call.waitForScreen("Password:")) return std::nullopt;
    call.send("PW\r");
    if (!call.waitForScreen("since your last log-on.")) return std::nullopt;
    call.send(" ");
    if (!call.waitForScreen("Command?")) return std::nullopt;
    if (!p.reach(call)) return std::nullopt;
    std::unique_ptr<e2e::PtySession> watcher;
    if (p.watched) {
        e2e::PtyOptions w;
        w.argv = {HW_DOOR_BINARY, "--watch=1"};
        w.workDir = rig.dir();
        watcher = std::make_unique<e2e::PtySession>(w);
        if (!watcher->waitForScreen(p.shown)) return std::nullopt;
    }

    // The drawing of the prompt is not idle time.
    call.pump(std::chrono::milliseconds(1000));
    const auto before = sample(call.pid());
    const auto start = Clock::now();
    const auto end = start + std::chrono::seconds(seconds);
    // Whatever the door writes meanwhile is taken in, so that it never waits on the terminal.
    while (Clock::now() < end) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        call.pump(std::min(left, std::chrono::milliseconds(500)));
        if (watcher) watcher->pump();
    }
    const auto after = sample(call.pid());
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    if (!before || !after || !call.running() || !call.waitForScreen(p.shown, std::chrono::milliseconds(100))) {
        std::fprintf(stderr, "idle_cpu: the door left the prompt (%s)\n", p.name);
        return std::nullopt;
    }
    // The call is killed as it goes out of scope: nothing it holds is kept.
    return Figure{wall,
                  {after->ticks - before->ticks, after->runNs - before->runNs, after->wakeups - before->wakeups}};
}

int usage()
{
    std::fprintf(stderr, "usage: idle_cpu [--seconds N]   (N from 1 to %d, default 60)\n", kMostSeconds);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    int seconds = 60;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        std::string value;
        if (a == "--smoke") {
            seconds = 1;
            continue;
        }
        if (a == "--seconds" && i + 1 < argc) value = argv[++i];
        else if (a.rfind("--seconds=", 0) == 0) value = a.substr(10);
        else return usage();
        char* rest = nullptr;
        const long n = std::strtol(value.c_str(), &rest, 10);
        if (value.empty() || *rest != '\0' || n < 1 || n > kMostSeconds) return usage();
        seconds = static_cast<int>(n);
    }

    const std::vector<Prompt> prompts = {
        {"main menu", [](e2e::PtySession&) { return true; }, "Command?"},
        {"question screen",
         [](e2e::PtySession& c) {
             c.send("A\r");
             if (!c.waitForScreen("<ENTER to quit>")) return false;
             c.send("Y\r");
             return c.waitForScreen("What is your sex?");
         },
         "What is your sex?"},
        {"bio editor",
         [](e2e::PtySession& c) {
             c.send("A\r");
             if (!c.waitForScreen("<ENTER to quit>")) return false;
             c.send("B\r");
             return c.waitForScreen("You have 8 lines available");
         },
         "You have 8 lines available"},
        {"menu, no console", [](e2e::PtySession&) { return true; }, "Command?", {"--watch-dir=none"}},
        {"menu, a watcher", [](e2e::PtySession&) { return true; }, "Command?", {}, true},
    };

    const long hz = ::sysconf(_SC_CLK_TCK);
    std::printf("idle CPU of a call at a prompt, %d s at each (goal: at most 0.02%% of a core)\n", seconds);
    std::printf("resolution: scheduler run time 1 ns (%.1e%% of a core over %d s); "
                "utime+stime 1 tick = 1/%ld s (%.4f%% of a core over %d s)\n",
                1e-9 / seconds * 100, seconds, hz, 100.0 / hz / seconds, seconds);
    std::printf("%-16s %12s %10s %14s %12s %10s %8s\n", "prompt", "run time", "of a core", "of the goal", "ticks",
                "wakeups/s", "wakeups");
    bool ok = true;
    for (const Prompt& p : prompts) {
        const auto f = idleAt(p, seconds);
        if (!f) {
            std::fprintf(stderr, "idle_cpu: the call to the %s went wrong\n", p.name);
            ok = false;
            continue;
        }
        const double share = f->used.runNs / 1e9 / f->seconds;
        const double tickShare = static_cast<double>(f->used.ticks) / hz / f->seconds;
        // A door that wakes only when something is due wakes a few times a minute: the
        // count says how many, where the rate rounds to 0.
        std::printf("%-16s %9.3f ms %9.5f%% %13.3fx %5lld (%.4f%%) %10.2f %8lld\n", p.name, f->used.runNs / 1e6,
                    share * 100, share / kGoal, f->used.ticks, tickShare * 100, f->used.wakeups / f->seconds,
                    f->used.wakeups);
        std::fflush(stdout);
    }
    std::printf("Left out: the kernel's work not charged to the door (the timer interrupts that wake it, the "
                "pseudo-terminal's side), and this program's own.\n");
    return ok ? 0 : 1;
}
