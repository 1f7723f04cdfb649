// The browse command: a member's profile by name, or the list of all members.
#pragma once

namespace hw {

struct DoorContext;
class RecordFile;

// Runs until the caller gives an empty name, or the fourth failed name in a row.
void Browse(DoorContext& d, RecordFile& usersDat, const RecordFile& usersIdx);

// One more view of member record `n`, told to the member at their next log-on.
void CountRead(DoorContext& d, RecordFile& usersDat, long n);

}  // namespace hw
