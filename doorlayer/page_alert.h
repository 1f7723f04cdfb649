// A page that reaches the sysop beyond the local screen: while it rings the watchers'
// list shows it, and the sysop's page command, when one is set, is run with the node,
// the caller's name and the reason as its three arguments, so that the page can go on
// to a phone. The command runs by itself (the call does not wait for it) and is stopped
// if it still runs after kPageCommandLimit.
#pragma once

#include <chrono>
#include <string_view>

namespace hw {

struct DoorKit;

inline constexpr std::chrono::seconds kPageCommandLimit{60};

// Before the page rings: notes the reason for the watchers and starts the command.
void announcePage(DoorKit& k, std::string_view callerName, std::string_view reason);

}  // namespace hw
