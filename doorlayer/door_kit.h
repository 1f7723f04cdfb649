// Everything the door layer keeps for one call, in one record that the program's main
// creates and passes by reference: the platform, the configuration, the session, the
// serial driver and the sysop console's state.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "doorlayer/config.h"
#include "doorlayer/serial_driver.h"
#include "doorlayer/session.h"
#include "doorlayer/sysop_console.h"
#include "platform/platform.h"

namespace hw {

struct DoorKit {
    explicit DoorKit(Platform& platform) : os(platform) {}
    DoorKit(const DoorKit&) = delete;
    DoorKit& operator=(const DoorKit&) = delete;

    Platform& os;
    DoorConfig config;
    DoorSession session;
    SerialDriver serial;
    SysopConsoleState sysop;
    // The caller's line named by the program's options, or a socket on standard input,
    // if any: a local call leaves it unused, and the sysop is told.
    std::string chosenLine;
    // The drop file named on the command line, in place of DOOR.SYS in the directory of
    // configuration line 1; and the node number that stands for %N in that line.
    std::string dropFile;
    std::optional<int> nodeOption;
    // The line that closed the call ("node 1, caller JOHN SMITH, ..."), once it has ended.
    std::string callLine;
    // What the call found at start-up (the drop file, the caller's line and character
    // set), as the door tells the sysop then.
    std::string callFound;
    // The sysop's lines for standard error (tellSysop): each told once a call, and
    // held while the caller's line is being opened.
    struct SysopNotes {
        std::set<std::string, std::less<>> told;
        bool holding = false;
        std::vector<std::string> held;
    } sysopNotes;

    // How the key polls wait: a poll that finds nothing right after another that found
    // nothing, with nothing shown or waited for in between, waits for the next whole
    // second at which the call's clock has something to show or end
    // (doorlayer/quiet_wait.h); the door's clock shows nothing finer, so no timer
    // notices, and an idle call wakes a few times a minute. Loops that do timed work
    // between polls (the pager's rounds) keep the short wait.
    struct Polls {
        std::uint64_t activity = 0;  // local output and timed waits so far
        std::uint64_t activityAtLastPoll = 0;
        bool lastPollEmpty = false;
        // The second at which the four minutes of the prompt waited at last run out,
        // as its timer last said; 0 before any.
        std::int32_t promptLimitAt = 0;
    } polls;
};

}  // namespace hw
