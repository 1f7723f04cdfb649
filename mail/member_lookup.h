// Finding a member by name for the mail and browse screens.
#pragma once

#include <string_view>

namespace hw {

struct DoorContext;
class RecordFile;

// The last member record a scan looks at: the highest record of the USERS.DAT header as
// it is now (a member who joined during this call is found), no lower than the log-on
// saw and no higher than the 16-bit record numbers reach.
long lastMemberRecord(const DoorContext& d, const RecordFile& usersDat);

// The first USERS.IDX record from 2 to `last` whose name, trailing blanks removed, is
// `nameCapitals`; 0 when there is none. A deleted record holds nobody.
long findMemberByName(const RecordFile& usersIdx, long last, std::string_view nameCapitals);
// The first whose 32-byte name field is `field`, padding and all (a message's from field).
long findMemberByField(const RecordFile& usersIdx, long last, std::string_view field);

}  // namespace hw
