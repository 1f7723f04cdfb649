#pragma once

#include <string_view>

namespace hw {

struct DoorContext;

// One call, from start-up to its end; returns the exit code and leaves the line that
// closes the call in the log in d.kit.callLine.
int runDoor(DoorContext& d, std::string_view configPath);

}  // namespace hw
