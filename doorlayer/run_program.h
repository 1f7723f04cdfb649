// Running another program from within a call (the BBS's message utilities): the one
// place the door hands the machine to someone else's program and takes it back.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/processes.h"

namespace hw {

struct DoorKit;

// Sends everything shown so far to the caller and the local screen first, so that what
// the caller reads while the program runs is the whole of it; then runs the program from
// its argument vector, waiting at most `limit`. No key, carrier or time check runs
// meanwhile; the caller's line, the local console and the time limit are the door's
// again when it returns (the minutes the program took count as the caller's).
ProgramRun runProgram(DoorKit& k, const std::vector<std::string>& argv, std::chrono::milliseconds limit);

}  // namespace hw
