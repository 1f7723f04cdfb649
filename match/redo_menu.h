// Main-menu command A: the member answers the profile or the match questionnaire
// again, or rewrites the bio, and the result is saved.
#pragma once

namespace hw {

struct DoorContext;
class RecordFile;

// The menu has cleared the screen and opened the two files.
void REDOMENU(DoorContext& d, RecordFile& usersDat, RecordFile& matchDat);

}  // namespace hw
