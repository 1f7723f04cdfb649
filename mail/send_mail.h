// The send-mail command: recipient, subject, the message editor, the store, and the
// notice to the BBS.
#pragma once

namespace hw {

struct DoorContext;
class RecordFile;
struct MailFiles;

void SendMail(DoorContext& d, RecordFile& usersDat, const RecordFile& usersIdx, MailFiles& mail);

}  // namespace hw
