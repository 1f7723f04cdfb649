// The member pack's work on the files, apart from its screen: which members a cut-off
// date removes, and the new USERS.DAT, USERS.IDX and MATCH.DAT without them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/member_records.h"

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

// The records to remove among USERS.DAT records 2 to last (`usersRecords` holds records 1
// to last), in increasing order.
std::vector<long> membersToPurge(const std::string& usersRecords, long last, const CutOff& cutOff);

// PURGE.TMP: the removed record numbers as 10-character text numbers.
std::string purgeList(const std::vector<long>& purge);

struct PackedMembers {
    std::string usersDat, usersIdx, matchDat;
    long kept = 0;
};
// `oldHeader` gives the call count and the reserved field; the new header is dated
// `today`. The match records 2 to matchLast (`matchRecords` holds records 1 to
// matchLast) go the way of the member records with the same numbers. The records read
// become the new files in place.
PackedMembers packMembers(std::string usersRecords, long last, const UsersHeader& oldHeader,
                          std::string matchRecords, long matchLast, const std::vector<long>& purge,
                          const std::string& today);

}  // namespace hw
