#include "util/member_pack.h"

#include <algorithm>

#include "datafiles/text_number.h"
#include "util/rebuild_files.h"

namespace hw {

namespace {

constexpr int kPurgeNumberWidth = 10;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

long valueOf(std::string_view text)
{
    // Digits alone, as every date a log-on writes holds them, come out the same without the
    // run-time's general conversion, which the search would run three times a member.
    if (!text.empty() && std::all_of(text.begin(), text.end(), isDigit)) {
        long value = 0;
        for (char c : text) value = value * 10 + (c - '0');
        return value;
    }
    return static_cast<long>(roundHalfEven(basicVal(text)));
}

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

std::string purgeList(const std::vector<long>& purge)
{
    std::string list;
    for (long r : purge) list += textNumber(r, kPurgeNumberWidth);
    return list;
}

namespace {

// Records 2 to last of `records` (records 1 to last as read) without the purged ones, moved
// down in place behind record 1, and the buffer cut after them: the records read are the
// new file, without a second buffer of the same size to fault in and copy into. Returns
// how many are kept.
long keepRecords(std::string& records, long last, int length, const std::vector<long>& purge)
{
    const auto size = static_cast<std::size_t>(length);
    std::size_t to = size;
    long kept = 0;
    for (long r = 2; r <= last; ++r) {
        if (std::binary_search(purge.begin(), purge.end(), r)) continue;
        const std::size_t from = static_cast<std::size_t>(r - 1) * size;
        if (from != to) std::copy_n(records.begin() + static_cast<std::ptrdiff_t>(from), size,
                                    records.begin() + static_cast<std::ptrdiff_t>(to));
        to += size;
        ++kept;
    }
    records.resize(to);
    return kept;
}

}  // namespace

PackedMembers packMembers(std::string usersRecords, long last, const UsersHeader& oldHeader,
                          std::string matchRecords, long matchLast, const std::vector<long>& purge,
                          const std::string& today)
{
    PackedMembers p;
    p.usersDat = std::move(usersRecords);
    p.kept = keepRecords(p.usersDat, last, kUsersDatLength, purge);
    UsersHeader h;  // a new file's header, its unused bytes zero
    h.nextFree = p.kept + 2;
    h.totalCalls = oldHeader.totalCalls;
    h.memberCount = p.kept;
    h.reserved = oldHeader.reserved;
    h.updated = today;
    h.highestRec = p.kept + 1;
    p.usersDat.replace(0, kUsersDatLength, h.encode());
    p.usersIdx = rebuiltIndexFile(p.usersDat, h.highestRec);

    // Record 1 holds the count alone, the rest of it zero.
    p.matchDat = std::move(matchRecords);
    p.matchDat.resize(std::max(p.matchDat.size(), std::size_t{kMatchDatLength}), '\0');
    const long written = 1 + keepRecords(p.matchDat, matchLast, kMatchDatLength, purge);
    std::fill_n(p.matchDat.begin(), kMatchDatLength, '\0');
    p.matchDat.replace(0, kHeaderNumberWidth, textNumber(written, kHeaderNumberWidth));
    return p;
}

}  // namespace hw
