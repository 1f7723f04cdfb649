// The log-on's new-mail check and the report of how often the member's profile was read,
// between the welcome line and the sysop's WELCOME file.
#pragma once

namespace hw {

struct DoorContext;
class RecordFile;

// Counts the caller's new and saved mail in MSGS.IDX and says so, then how many times the
// profile was read since the last log-on, and waits for a key.
void MAILCHECK(DoorContext& d, const RecordFile& msgsIdx, int readCount);

// The whole step as the log-on runs it: the mail pair opened for MAILCHECK and closed,
// then the profile-read counter of the caller's record reset.
void checkMailAndProfileReads(DoorContext& d);

}  // namespace hw
