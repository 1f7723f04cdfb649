/*
 * Plays a person at the keyboard of a full-screen utility: each key goes out through a
 * pseudo-terminal once an expected text is on the screen. The steps share that session and the
 * text of the last problem. reachMenu has to come first, since the packs and leave start from the
 * main menu, and a pack that succeeds ends there. packWhileDoorsCall runs this order until its
 * time is up or a step fails.
 */
#include "tests/soak/sysop_packs.h"

#include <sys/stat.h>

#include <cstdio>
#include <stdexcept>
#include <thread>

#include "tests/e2e/pty_session.h"

namespace hw::soak {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string kMainMenu = "Total No. of Users:";
const std::string kMailMenu = "[2] Show Messages";
const std::string kInUse = "is in use by another program (error 70). Waiting...";
// A pack that is not back at the menu after this long is stuck: a safety stop.
constexpr auto kStuck = 120s;

}  // namespace

SysopAtUtility::SysopAtUtility(std::vector<std::string> argv, const std::string& dir)
{
    e2e::PtyOptions o;
    o.argv = std::move(argv);
    o.workDir = dir;
    util_ = std::make_unique<e2e::PtySession>(o);
}

// Defaulted here and not in the header, where PtySession is only declared: unique_ptr needs the
// complete type to delete it.
SysopAtUtility::~SysopAtUtility() = default;

// Gives the index of the text found, or -1 when the wait ends without one. List order decides when
// several are on the screen at once.
int SysopAtUtility::waitAny(const std::vector<std::string>& texts, std::chrono::milliseconds timeout)
{
    int found = -1;
    util_->waitUntil(
        [&](const e2e::VtScreen& screen) {
            for (std::size_t i = 0; i < texts.size(); ++i)
                if (screen.contains(texts[i])) {
                    found = static_cast<int>(i);
                    return true;
                }
            return false;
        },
        timeout);
    return found;
}

// The result is false every time, so a failing step can record its reason and return in one
// expression.
bool SysopAtUtility::wrong(const std::string& what)
{
    problem_ = what + "; the screen ends: \"" + util_->screen().rowText(22) + "\" \"" + util_->screen().rowText(23) + "\"";
    return false;
}

bool SysopAtUtility::reachMenu()
{
    if (waitAny({"Press <Any Key> To Continue"}, kStuck) < 0) return wrong("no title screen");
    util_->send(" ");
    return waitAny({kMainMenu}, kStuck) == 0 || wrong("no main menu");
}

bool SysopAtUtility::packMembers(const std::string& cutOff)
{
    util_->send("B\r");
    if (waitAny({"What cut off date"}, kStuck) < 0) return wrong("no cut-off question");
    util_->send(cutOff + "\r");
    // The files in hand (the "in use" box may come first while doors have them).
    int at;
    // Index 2 is the in-use box. It is reported only while neither of the two texts before it is
    // on the screen, so the loop ends as soon as one of them shows.
    while ((at = waitAny({"Continue With Pack?", "No Users in the Data Base Yet!", kInUse}, kStuck)) == 2)
        util_->pump(20ms);
    if (at < 0) return wrong("the member pack did not get its files");
    if (at == 1) {
        util_->send(" ");
    } else {
        util_->send("Y\r");
        if (waitAny({"Renaming Files ... DONE!"}, kStuck) < 0) return wrong("the member pack did not end");
        util_->send(" ");
    }
    return waitAny({kMainMenu}, kStuck) == 0 || wrong("no menu after the member pack");
}

bool SysopAtUtility::packMail()
{
    util_->send("A\r");
    if (waitAny({kMailMenu}, kStuck) < 0) return wrong("no message base menu");
    util_->send("3\r");
    int at;
    while ((at = waitAny({"Do you wish to continue with Pack?", "Does Not Need Packing At This Time!", kInUse},
                         kStuck)) == 2)
        util_->pump(20ms);
    if (at < 0) return wrong("the mail pack did not get its files");
    // Index 1 means there is nothing to pack, so no Y is sent; both ways meet at the blank that
    // leads back to the menu.
    if (at == 0) {
        util_->send("Y");
        if (waitAny({"Packing and Rebuilding Complete"}, kStuck) < 0) return wrong("the mail pack did not end");
    }
    util_->send(" ");
    return waitAny({kMainMenu}, kStuck) == 0 || wrong("no menu after the mail pack");
}

bool SysopAtUtility::leave()
{
    util_->send("\r");
    const auto status = util_->waitForExit(kStuck);
    return (status && *status == e2e::ExitStatus{true, 0, 0}) || wrong("HW-UTIL did not end with exit code 0");
}

bool SysopAtUtility::ended(std::chrono::milliseconds within) { return util_->waitForExit(within).has_value(); }

PackTally packWhileDoorsCall(const std::string& util, const std::string& dir, const std::string& config,
                             std::chrono::seconds runFor)
{
    PackTally t;
    const auto until = Clock::now() + runFor;
    // The mail pack needs mail files: they are there once the first door has sent mail.
    struct stat st;
    while (::stat((dir + "/MSGS.IDX").c_str(), &st) != 0 && Clock::now() < until) std::this_thread::sleep_for(100ms);
    if (Clock::now() >= until) return t;
    try {
        SysopAtUtility sysop({util, config}, dir);
        bool going = sysop.reachMenu();
        // The clock is read between rounds only, so a round under way is finished even past
        // `until`. A mail pack that fails in the third round leaves 3 member packs, 2 mail packs
        // and 1 odd.
        while (going && Clock::now() < until) {
            going = sysop.packMembers();
            if (going) ++t.memberPacks;
            going = going && sysop.packMail();
            if (going) ++t.mailPacks;
        }
        // After a failed step leave() is not tried: the menu may not be up, and a second failure
        // would overwrite the first problem text.
        if (!going || !sysop.leave()) {
            ++t.odd;
            std::fprintf(stderr, "HW-UTIL: %s\n", sysop.problem().c_str());
        }
    } catch (const std::exception& e) {
        ++t.odd;
        std::fprintf(stderr, "HW-UTIL: %s\n", e.what());
    }
    return t;
}

}  // namespace hw::soak
