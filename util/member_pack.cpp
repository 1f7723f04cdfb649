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

}  // namespace

std::optional<CutOff> parseCutOff(std::string_view line)
{
    const std::string_view month = piece(line, 1, 2), day = piece(line, 4, 2), year = piece(line, 7, 4);
    if (month.size() != 2 || day.size() != 2 || year.size() != 4) return std::nullopt;
    CutOff c{valueOf(month), valueOf(day), valueOf(year)};
    if (c.month > 12 || c.day > 31) return std::nullopt;
    return c;
}

namespace {

// The date of a last log-on as the log-on writes it, "MM-DD-YYYY", read straight from its
// digits; nothing for any other form, which the general reading takes.
std::optional<CutOff> writtenDate(std::string_view d)
{
    if (d.size() < 10) return std::nullopt;
    for (std::size_t at : {0, 1, 3, 4, 6, 7, 8, 9})
        if (!isDigit(d[at])) return std::nullopt;
    auto digit = [&](std::size_t at) { return static_cast<long>(d[at] - '0'); };
    return CutOff{digit(0) * 10 + digit(1), digit(3) * 10 + digit(4),
                  ((digit(6) * 10 + digit(7)) * 10 + digit(8)) * 10 + digit(9)};
}

}  // namespace

bool lastOnBefore(std::string_view lastDate, const CutOff& cutOff)
{
    const auto written = writtenDate(lastDate);
    const CutOff on = written ? *written
                              : CutOff{valueOf(piece(lastDate, 1, 2)), valueOf(piece(lastDate, 4, 2)),
                                       valueOf(piece(lastDate, 7, 4))};
    if (on.year != cutOff.year) return on.year < cutOff.year;
    if (on.month != cutOff.month) return on.month < cutOff.month;
    return on.day < cutOff.day;
}

std::vector<PurgedMember> membersToPurge(RecordReader& users, const CutOff& cutOff)
{
    std::vector<PurgedMember> purge;
    for (long r = 2; r <= users.last(); ++r) {
        const std::string_view record = users.record(r);
        const std::string_view lastDate = rawField(record, &MemberRecord::lastDate);
        if (lastOnBefore(lastDate, cutOff))
            purge.push_back({r, std::string(rawField(record, &MemberRecord::name)), std::string(lastDate)});
    }
    return purge;
}

std::string purgeList(const std::vector<PurgedMember>& purge)
{
    std::string list;
    for (const PurgedMember& p : purge) list += textNumber(p.record, kPurgeNumberWidth);
    return list;
}

namespace {

// Walks the purged records alongside records 2, 3, ... of a file.
class PurgedWalk {
public:
    explicit PurgedWalk(const std::vector<PurgedMember>& purge) : at_(purge.begin()), end_(purge.end()) {}
    // Whether record r goes; asked of each record once, in increasing order.
    bool goes(long r)
    {
        while (at_ != end_ && at_->record < r) ++at_;
        return at_ != end_ && at_->record == r;
    }

private:
    std::vector<PurgedMember>::const_iterator at_, end_;
};

long purgedUpTo(const std::vector<PurgedMember>& purge, long last)
{
    return std::count_if(purge.begin(), purge.end(), [last](const PurgedMember& p) { return p.record >= 2 && p.record <= last; });
}

}  // namespace

std::string writePackedUsers(FileLayer& files, std::string_view workName, RecordReader& users,
                             const UsersHeader& oldHeader, const std::vector<PurgedMember>& purge,
                             const std::string& today, std::string& pieces)
{
    const long last = users.last();
    const long kept = std::max(last - 1, 0L) - purgedUpTo(purge, last);
    UsersHeader h;  // a new file's header, its unused bytes zero
    h.nextFree = kept + 2;
    h.totalCalls = oldHeader.totalCalls;
    h.memberCount = kept;
    h.reserved = oldHeader.reserved;
    h.updated = today;
    h.highestRec = kept + 1;
    PieceWriter out(files, workName, pieces);
    out.append(h.encode());
    std::string index = indexTop(h.highestRec);
    index.reserve(static_cast<std::size_t>(h.highestRec) * kUsersIdxLength);
    IndexEntries entries;
    PurgedWalk walk(purge);
    long n = 1;
    for (long r = 2; r <= last; ++r) {
        if (walk.goes(r)) continue;
        const std::string_view record = users.record(r);
        out.append(record);
        index.append(entries.entry(rawField(record, &MemberRecord::name), ++n));
    }
    out.finish();
    return index;
}

void writePackedMatch(FileLayer& files, std::string_view workName, RecordReader& match, long matchLast,
                      const std::vector<PurgedMember>& purge, std::string& pieces)
{
    const long written = 1 + std::max(matchLast - 1, 0L) - purgedUpTo(purge, matchLast);
    std::string top(kMatchDatLength, '\0');
    top.replace(0, kHeaderNumberWidth, textNumber(written, kHeaderNumberWidth));
    PieceWriter out(files, workName, pieces);
    out.append(top);
    PurgedWalk walk(purge);
    for (long r = 2; r <= matchLast; ++r)
        if (!walk.goes(r)) out.append(match.record(r));
    out.finish();
}

}  // namespace hw
