// Sign-up of a first-time caller: joining, a password, the bio, both questionnaires,
// the member's records, and the password typed once more.
#pragma once

#include <string>

namespace hw {

struct DoorContext;
class RecordFile;

// Called by the log-on with the three member files open. `city` is the drop file's
// city line; on return it holds the member's city as stored, and CallerProfile holds
// the new member (recNo, and the records as they were built for storing). A caller who declines does not
// come back: the call ends.
void NEWMEMBER(DoorContext& d, std::string& city, RecordFile& usersDat, RecordFile& usersIdx, RecordFile& matchDat);

}  // namespace hw
