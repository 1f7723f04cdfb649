#include "doorlayer/run_program.h"

#include "doorlayer/door_kit.h"
#include "doorlayer/drain_line.h"

namespace hw {

namespace {

// What the door has shown reaches the sysop's terminal and the caller's line, all of it,
// before the program runs: the console draws the video memory, and the caller's line is
// drained.
void sendWhatWasShown(DoorKit& k)
{
    k.os.console.refresh();
    drainCallerLine(k);
}

}  // namespace

ProgramRun runProgram(DoorKit& k, const std::vector<std::string>& argv, std::chrono::milliseconds limit)
{
    sendWhatWasShown(k);
    ++k.polls.activity;
    return k.os.processes.run(argv, limit);
}

}  // namespace hw
