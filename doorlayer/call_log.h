// The line that closes every call in the log: which node, who, on what line, how long,
// how it ended and the exit code. A start-up stop's line has the same fields, with what
// was not known yet as "?".
//
//     node 2, caller JOHN SMITH, COM1 fd:5 telnet at 38400 bps, 14 min, quit, exit 0
//     node ?, caller ?, local, 0 min, start-up stop: Could Not Read DOOR.SYS: ..., exit 1
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "doorlayer/call_end.h"

namespace hw {

struct DoorKit;

std::string callLogLine(DoorKit& k, const CallEnd& end);
// The same line for a start-up stop before the call's door kit exists.
std::string stopBeforeTheCallLine(std::optional<int> node, std::string_view why);

}  // namespace hw
