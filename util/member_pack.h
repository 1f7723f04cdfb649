// The member pack's work on the files, apart from its screen: which members a cut-off
// date removes, and the new USERS.DAT, USERS.IDX and MATCH.DAT without them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/member_records.h"
#include "util/record_stream.h"

namespace hw {

// A cut-off date as typed: month, day and year from characters 1-2, 4-5 and 7-10.
struct CutOff {
    long month = 0, day = 0, year = 0;
};
// Nothing when the line is not accepted: the three pieces must be two, two and four
// characters long, the month at most 12 and the day at most 31 (a piece without digits
// counts 0 and passes).
std::optional<CutOff> parseCutOff(std::string_view line);
// A last log-on date (the 10-character field) before the cut-off, read from the same
// character positions; a blank date is year 0, always before.
bool lastOnBefore(std::string_view lastDate, const CutOff& cutOff);

// A member the cut-off removes: the record and its name and last log-on fields as read.
struct PurgedMember {
    long record = 0;
    std::string name, lastDate;
};
// The members to remove among USERS.DAT records 2 to users.last(), in increasing order.
std::vector<PurgedMember> membersToPurge(RecordReader& users, const CutOff& cutOff);

// PURGE.TMP: the removed record numbers as 10-character text numbers.
std::string purgeList(const std::vector<PurgedMember>& purge);

// The new USERS.DAT written under `workName` from records 2 to users.last() without the
// purged ones, its header from `oldHeader` (the call count and the reserved field) dated
// `today`, through `pieces`. Returns the new USERS.IDX, made on the way.
std::string writePackedUsers(FileLayer& files, std::string_view workName, RecordReader& users,
                             const UsersHeader& oldHeader, const std::vector<PurgedMember>& purge,
                             const std::string& today, std::string& pieces);
// The new MATCH.DAT written under `workName`: the match records 2 to `matchLast` go the
// way of the member records with the same numbers, and record 1 holds their count alone.
void writePackedMatch(FileLayer& files, std::string_view workName, RecordReader& match, long matchLast,
                      const std::vector<PurgedMember>& purge, std::string& pieces);

}  // namespace hw
