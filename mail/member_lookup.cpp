/*
 * Finds members by reading the name index record by record, from 2 up to a limit the caller passes
 * in.
 */
#include "mail/member_lookup.h"

#include <algorithm>

#include "datafiles/member_files.h"
#include "screenkit/door_context.h"

namespace hw {

namespace {

template <typename Matches>
long findMember(const RecordFile& usersIdx, long last, Matches matches)
{
    for (long n = 2; n <= last; ++n)
        if (matches(readNameIndex(usersIdx, n))) return n;
    // The scan starts at 2, so 0 cannot be mistaken for a match; a limit below 2 reads nothing.
    return 0;
}

}  // namespace

long lastMemberRecord(const DoorContext& d, const RecordFile& usersDat)
{
    // If the log-on saw 120 and the header now says 121, the result is 121.
    return std::min(std::max<long>(d.highestRec, readUsersHeader(usersDat).highestRec), kLargestRecNo);
}

long findMemberByName(const RecordFile& usersIdx, long last, std::string_view nameCapitals)
{
    return findMember(usersIdx, last, [&](const NameIndexRecord& r) { return nameMatches(r.name, nameCapitals); });
}

long findMemberByField(const RecordFile& usersIdx, long last, std::string_view field)
{
    return findMember(usersIdx, last, [&](const NameIndexRecord& r) {
        return indexNameField(r.bytes) == field;
    });
}

}  // namespace hw
