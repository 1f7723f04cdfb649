// The read-mail command: the caller's messages one at a time, in the order they were
// stored, each read, killed, or its sender's profile browsed.
#pragma once

namespace hw {

struct DoorContext;
class RecordFile;
struct MailFiles;

void ReadMail(DoorContext& d, RecordFile& usersDat, const RecordFile& usersIdx, MailFiles& mail);

}  // namespace hw
