// The sysop beside the soak's doors: HW-UTIL in a pseudo-terminal of its own, in the door
// directory (or another path to it: another host's mount), packing the member files (B,
// with a cut-off date no soak member is older than, so that nobody goes but every file is
// written anew) and the mail (A, 3) over and over while the doors call.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace hw::e2e {
class PtySession;
}

namespace hw::soak {

class SysopAtUtility {
public:
    // `argv`: HW-UTIL and the configuration file, after whatever runs it (a tracer).
    SysopAtUtility(std::vector<std::string> argv, const std::string& dir);
    ~SysopAtUtility();

    bool reachMenu();    // past the title screen to the main menu
    // Back at the menu when it returns true. The cut-off removes every member whose last
    // call is older; the default is older than any soak member.
    bool packMembers(const std::string& cutOff = "01-01-1990");
    bool packMail();     // the same; a mail base with nothing to pack counts
    bool leave();        // Enter at the menu and an exit code of 0
    // Waits for HW-UTIL to end by itself; true when it did (a kill counts).
    bool ended(std::chrono::milliseconds within);
    // What went wrong last, with the screen's last rows.
    const std::string& problem() const { return problem_; }

private:
    int waitAny(const std::vector<std::string>& texts, std::chrono::milliseconds timeout);
    bool wrong(const std::string& what);
    std::unique_ptr<e2e::PtySession> util_;
    std::string problem_;
};

struct PackTally {
    long memberPacks = 0, mailPacks = 0, odd = 0;
};

// Packs until `runFor` has passed, then leaves the utility; what went wrong is said on
// standard error and counted in `odd`.
PackTally packWhileDoorsCall(const std::string& util, const std::string& dir, const std::string& config,
                             std::chrono::seconds runFor);

}  // namespace hw::soak
