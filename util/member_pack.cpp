#include "util/member_pack.h"

#include <algorithm>

#include "datafiles/text_number.h"
#include "util/rebuild_files.h"

namespace hw {

namespace {

constexpr int kPurgeNumberWidth = 10;

long valueOf(std::string_view text) { return static_cast<long>(roundHalfEven(basicVal(text))); }

// The piece of a text at 1-based `from`, `length` long, or shorter at the end.
std::string_view piece(std::string_view text, std::size_t from, std::size_t length)
{
    return from - 1 < text.size() ? text.substr(from - 1, length) : std::string_view();
}

std::string_view recordOf(const std::string& records, long n, int length)
{
    return std::string_view(records).substr(static_cast<std::size_t>(n - 1) * static_cast<std::size_t>(length),
                                            static_cast<std::size_t>(length));
}

}  // namespace

std::optional<CutOff> parseCutOff(std::string_view line)
{
    const std::string_view month = piece(line, 1, 2), day = piece(line, 4, 2), year = piece(line, 7, 4);
    if (month.size() != 2 || day.size() != 2 || year.size() != 4) return std::nullopt;
    CutOff c{valueOf(month), valueOf(day), valueOf(year)};
    if (c.month > 12 || c.day > 31) return std::nullopt;
    return c;
}

bool lastOnBefore(std::string_view lastDate, const CutOff& cutOff)
{
    const CutOff on{valueOf(piece(lastDate, 1, 2)), valueOf(piece(lastDate, 4, 2)), valueOf(piece(lastDate, 7, 4))};
    if (on.year != cutOff.year) return on.year < cutOff.year;
    if (on.month != cutOff.month) return on.month < cutOff.month;
    return on.day < cutOff.day;
}

std::vector<long> membersToPurge(const std::string& usersRecords, long last, const CutOff& cutOff)
{
    std::vector<long> purge;
    for (long r = 2; r <= last; ++r)
        if (lastOnBefore(rawField(recordOf(usersRecords, r, kUsersDatLength), &MemberRecord::lastDate), cutOff))
            purge.push_back(r);
    return purge;
}

PackedMembers packMembers(const std::string& usersRecords, long last, const UsersHeader& oldHeader,
                          const std::string& matchRecords, long matchLast, const std::vector<long>& purge,
                          const std::string& today)
{
    PackedMembers p;
    auto purged = [&purge](long r) { return std::binary_search(purge.begin(), purge.end(), r); };

    // The header goes in front once the count is known; the records are appended in place.
    p.usersDat.reserve(usersRecords.size());
    p.usersDat.assign(kUsersDatLength, '\0');
    for (long r = 2; r <= last; ++r)
        if (!purged(r)) {
            p.usersDat.append(recordOf(usersRecords, r, kUsersDatLength));
            ++p.kept;
        }
    UsersHeader h;  // a new file's header, its unused bytes zero
    h.nextFree = p.kept + 2;
    h.totalCalls = oldHeader.totalCalls;
    h.memberCount = p.kept;
    h.reserved = oldHeader.reserved;
    h.updated = today;
    h.highestRec = p.kept + 1;
    p.usersDat.replace(0, kUsersDatLength, h.encode());
    p.usersIdx = rebuiltIndexFile(p.usersDat, h.highestRec);

    p.matchDat.reserve(matchRecords.size() + kMatchDatLength);
    p.matchDat.assign(kMatchDatLength, '\0');
    long written = 1;
    for (long r = 2; r <= matchLast; ++r)
        if (!purged(r)) {
            p.matchDat.append(recordOf(matchRecords, r, kMatchDatLength));
            ++written;
        }
    p.matchDat.replace(0, kHeaderNumberWidth, textNumber(written, kHeaderNumberWidth));

    for (long r : purge) p.purgeList += textNumber(r, kPurgeNumberWidth);
    return p;
}

}  // namespace hw
