/*
 * Runs a utility's two packs in turn through a pseudo-terminal and measures how long each waits
 * for its files. runPacker starts the session, passes the title screen and lets a Packer alternate
 * the packs; both begin at the main menu and must get back to it before the next can start. The
 * packs share one tally, and a failure raises its odd count, which ends the loop and keeps the
 * closing Enter from being sent. The tally can then be put into words, or turned into numbers as
 * text and read back.
 */
#include "tests/soak/util_packer.h"

#include <sys/stat.h>

#include <cstdio>
#include <exception>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/e2e/pty_session.h"

namespace hw::soak {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// What the utility's screens say, as far as the packer needs to tell them apart. Both
// menus end in "Command? "; only the main one shows the member count.
constexpr std::string_view kMainMenu = "Total No. of Users:";
constexpr std::string_view kMailMenu = "[2] Show Messages";
constexpr std::string_view kInUse = "is in use by another program (error 70). Waiting...";
// The title screen carries this same text, so it can stand for a failure only once runPacker has
// gone past the title.
constexpr std::string_view kFailureBox = "Press <Any Key> To Continue";

// Holds references to the settings and the session, so both must outlive it.
class Packer {
public:
    Packer(const PackerSettings& s, e2e::PtySession& util) : s_(s), util_(util) {}

    // The first of `texts` on the screen, or -1 when none came within stuckAfter (or the
    // utility ended).
    int waitAny(const std::vector<std::string_view>& texts)
    {
        int found = -1;
        util_.waitUntil(
            [&](const e2e::VtScreen& screen) {
                int i = 0;
                // List order decides when several texts are on the screen together, so a caller
                // puts the outcome it wants ahead of kFailureBox.
                for (std::string_view t : texts) {
                    if (screen.contains(t)) {
                        found = i;
                        return true;
                    }
                    ++i;
                }
                return false;
            },
            std::chrono::duration_cast<std::chrono::milliseconds>(s_.stuckAfter));
        return found;
    }

    // Each call adds one to `odd`, so a failure should come through here once: filesInHand only
    // returns -1 and leaves the report to its caller.
    bool wrong(const std::string& what)
    {
        ++t.odd;
        std::fprintf(stderr, "HW-UTIL: %s; the screen:\n%s", what.c_str(), util_.screen().text().c_str());
        return false;
    }

    // Waits for the pack's files from `started` on: the screens that follow once it has
    // them are `inHand`; the "in use" box may come first. The index in `inHand`, or -1.
    int filesInHand(Clock::time_point started, std::vector<std::string_view> texts)
    {
        // The two boxes go behind the caller's texts. With two texts passed in, 0 and 1 are files
        // in hand, 2 is the in-use box and 3 the failure box.
        const int inHand = static_cast<int>(texts.size());
        texts.push_back(kInUse);
        texts.push_back(kFailureBox);
        bool waited = false;
        for (;;) {
            const int at = waitAny(texts);
            if (at < 0 || at == inHand + 1) return -1;
            if (at == inHand) {
                // The flag lets a pack count once, however many times the loop finds the box still
                // up.
                if (!waited) ++t.waitedForFiles;
                waited = true;
                util_.pump(20ms);
                continue;
            }
            // Reached only with the files in hand, so a pack that got stuck or failed here adds
            // nothing to the wait times.
            const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
            t.totalWaitSeconds += seconds;
            if (seconds > t.longestWaitSeconds) t.longestWaitSeconds = seconds;
            return at;
        }
    }

    bool memberPack()
    {
        util_.send("B\r");
        if (waitAny({"What cut off date"}) < 0) return wrong("no cut-off question");
        // Every soak member has called today: the pack removes nobody and rewrites everything.
        const auto started = Clock::now();
        util_.send("01-01-1990\r");
        const int at = filesInHand(started, {"Continue With Pack?", "No Users in the Data Base Yet!"});
        if (at < 0) return wrong("the member pack did not get its files");
        if (at == 1) {
            util_.send(" ");
        } else {
            util_.send("Y\r");
            // Anything but 0 is a failure: 1 is the failure box, -1 a wait that ended with neither
            // text.
            if (waitAny({"Renaming Files ... DONE!", kFailureBox}) != 0) return wrong("the member pack did not end");
            util_.send(" ");
        }
        if (waitAny({kMainMenu}) < 0) return wrong("no menu after the member pack");
        // Counted only now that the menu is back, so a pack that breaks off on the way is not in
        // the number.
        ++t.memberPacks;
        return true;
    }

    bool mailPack()
    {
        util_.send("A\r");
        if (waitAny({kMailMenu}) < 0) return wrong("no message base menu");
        // The clock starts at the 3 that asks for the pack, which leaves the way through the mail
        // menu out of the wait.
        const auto started = Clock::now();
        util_.send("3\r");
        const int at = filesInHand(started, {"Do you wish to continue with Pack?",
                                             "Message Base Does Not Need Packing At This Time!"});
        if (at < 0) return wrong("the mail pack did not get its files");
        if (at == 0) {
            util_.send("Y");
            if (waitAny({"Packing and Rebuilding Complete", kFailureBox}) != 0) return wrong("the mail pack did not end");
        }
        util_.send(" ");
        if (waitAny({kMainMenu}) < 0) return wrong("no menu after the mail pack");
        ++t.mailPacks;
        return true;
    }

    PackerTally t;

private:
    const PackerSettings& s_;
    e2e::PtySession& util_;
};

bool exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

PackerTally runPacker(const PackerSettings& s)
{
    // The wait for the mail file below uses up part of this time. If it uses all of it, the tally
    // comes back all zeros and the utility is not started.
    const auto until = Clock::now() + s.runFor;
    // A pack needs mail files to pack: they are there once the first door has sent mail.
    while (!exists(s.dir + "/MSGS.IDX") && Clock::now() < until) std::this_thread::sleep_for(100ms);
    PackerTally none;
    if (Clock::now() >= until) return none;
    try {
        e2e::PtyOptions o;
        // The launcher's words come first, so with a launcher its first word is the program run
        // and the utility becomes one of its arguments.
        o.argv = s.launcher;
        o.argv.push_back(s.util);
        o.argv.push_back(s.config);
        o.workDir = s.dir;
        e2e::PtySession util(o);
        Packer p(s, util);
        if (p.waitAny({"Press <Any Key> To Continue"}) < 0) {
            p.wrong("no title screen");
            return p.t;
        }
        util.send(" ");
        if (p.waitAny({kMainMenu}) < 0) {
            p.wrong("no menu");
            return p.t;
        }
        // The order of the conditions does the work: the time is checked before a round, and the
        // mail pack runs only after a member pack that succeeded.
        while (Clock::now() < until && p.memberPack() && p.mailPack()) {}
        // With `odd` still 0 the last pack ended at the main menu, or none ran, so the Enter meets
        // the menu it is meant for.
        if (p.t.odd == 0) {
            util.send("\r");
            const auto status = util.waitForExit(std::chrono::duration_cast<std::chrono::milliseconds>(s.stuckAfter));
            if (!status || !(*status == e2e::ExitStatus{true, 0, 0})) p.wrong("HW-UTIL did not end with exit code 0");
        }
        return p.t;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "HW-UTIL: %s\n", e.what());
        // The Packer and its counts ended with the try block, so this tally holds the one failure
        // and nothing else.
        PackerTally t;
        t.odd = 1;
        return t;
    }
}

std::string describe(const PackerTally& t)
{
    char line[256];
    const long packs = t.memberPacks + t.mailPacks;
    std::snprintf(line, sizeof line,
                  "HW-UTIL: %ld member packs and %ld mail packs, %ld of them waited for doors; the wait for the "
                  "files %.2f s at most, %.2f s on average; %ld odd",
                  t.memberPacks, t.mailPacks, t.waitedForFiles, t.longestWaitSeconds,
                  packs > 0 ? t.totalWaitSeconds / static_cast<double>(packs) : 0.0, t.odd);
    return line;
}

// The order of the fields is the contract with decode, the longest wait before the total: for
// example "3 2 1 1.500000 4.000000 0".
std::string encode(const PackerTally& t)
{
    char text[256];
    std::snprintf(text, sizeof text, "%ld %ld %ld %.6f %.6f %ld", t.memberPacks, t.mailPacks, t.waitedForFiles,
                  t.longestWaitSeconds, t.totalWaitSeconds, t.odd);
    return text;
}

// True only when all six numbers were read. On shorter text the fields read up to that point are
// already overwritten, so `t` should be used only after true.
bool decode(const std::string& text, PackerTally& t)
{
    return std::sscanf(text.c_str(), "%ld %ld %ld %lf %lf %ld", &t.memberPacks, &t.mailPacks, &t.waitedForFiles,
                       &t.longestWaitSeconds, &t.totalWaitSeconds, &t.odd) == 6;
}

}  // namespace hw::soak
