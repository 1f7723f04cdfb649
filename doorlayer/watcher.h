// `heartwynder --watch`: the sysop's console of every node in a call, from any
// terminal of the BBS machine. The list of the nodes follows their calls and shows a
// page the moment it starts; Enter (or a node's number and Enter) attaches the
// terminal to a node, which then shows exactly what that node's local screen shows,
// status lines and all, and takes the sysop's keys as that node's keyboard would.
// Ctrl-] goes back to the list and leaves the call as it is.
//
// The sysop's shell (F5, Alt-D) is not given from here: it needs the door's own
// terminal, and a door waiting on a watcher's shell would hang on a watcher that was
// killed or stopped. The watcher says so on its bottom row instead.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/console.h"

namespace hw {

struct WatcherOptions {
    std::string folder;       // where the doors' console sockets are
    std::optional<int> node;  // attach to this node at once
};

inline constexpr std::uint8_t kDetachKey = 0x1D;  // Ctrl-]

// Runs until the sysop leaves the list; the exit code (0).
int runWatcher(Console& console, Clock& clock, const WatcherOptions& options);

}  // namespace hw
