#include "doorlayer/run_program.h"

#include "doorlayer/door_kit.h"

namespace hw {

namespace {

// What the door has shown reaches the sysop's terminal and the caller's line: the
// console draws the video memory, and the interrupt point hands the transmitter's bytes
// on to the line.
void sendWhatWasShown(DoorKit& k)
{
    k.os.console.refresh();
    k.os.ports.poll();
}

}  // namespace

ProgramRun RUNPROGRAM(DoorKit& k, const std::vector<std::string>& argv, std::chrono::milliseconds limit)
{
    sendWhatWasShown(k);
    ++k.polls.activity;
    return k.os.processes.run(argv, limit);
}

}  // namespace hw
