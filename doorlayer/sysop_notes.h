// Lines for the sysop on standard error: why a call stopped, or what the door made of a
// file it could not take as it stood. Each text is told once per call, however often
// the door comes upon it again (a search run three times finds the same QUEST.DAT).
#pragma once

#include <string_view>

namespace hw {

struct DoorKit;

// "heartwynder: " and the text, through the local console (which holds it back while
// its picture is on the terminal standard error goes to).
void tellSysop(DoorKit& k, std::string_view text);

// Until the caller's line is open, standard error may still be the caller's own
// (a caller on standard output with standard error beside it, which the program
// silences once the line opens): what is told meanwhile waits for holdSysopNotes(false).
void holdSysopNotes(DoorKit& k, bool hold);

}  // namespace hw
