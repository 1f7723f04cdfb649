#include "datafiles/member_files.h"

#include <algorithm>

#include "datafiles/text_number.h"
#include "platform/failure.h"

namespace hw {

UsersHeader readUsersHeader(const RecordFile& usersDat)
{
    return UsersHeader::decode(usersDat.read(1));
}

MemberRecord readMember(const RecordFile& usersDat, long n)
{
    return MemberRecord::decode(usersDat.read(n));
}

void writeMember(RecordFile& usersDat, long n, const MemberRecord& member)
{
    usersDat.write(n, member.encode());
}

NameIndexRecord readNameIndex(const RecordFile& usersIdx, long n)
{
    return NameIndexRecord::decode(usersIdx.read(n), n);
}

MatchRecord readMatch(const RecordFile& matchDat, long n)
{
    return MatchRecord::decode(matchDat.read(n), n);
}

void writeMatch(RecordFile& matchDat, long n, const MatchRecord& match)
{
    matchDat.write(n, match.encode());
}

CallerLogRecord readCallerLog(const RecordFile& userLog, long n)
{
    return CallerLogRecord::decode(userLog.read(n), n);
}

namespace {

long changeProfileReads(RecordFile& usersDat, long n, long change)
{
    if (n < 2 || n > kLargestRecNo)
        fail(ErrorCode::BadRecordNumber, "counting the reads of record " + std::to_string(n) + " of", usersDat.name());
    RangeLock lock(usersDat.fd(), 0, kUsersDatLength, usersDat.name());
    MemberRecord member = readMember(usersDat, n);
    const long largest = largestTextNumber(static_cast<int>(kReadCountWidth));
    const long now = std::clamp(std::max(0L, readTextNumber(member.readCount)) + change, 0L, largest);
    member.readCount = textNumber(now, static_cast<int>(kReadCountWidth));
    writeMember(usersDat, n, member);
    return now;
}

}  // namespace

long countProfileRead(RecordFile& usersDat, long n) { return changeProfileReads(usersDat, n, 1); }

void resetProfileReads(RecordFile& usersDat, long n, long reported)
{
    changeProfileReads(usersDat, n, -std::max(0L, reported));
}

UsersHeader countCall(RecordFile& usersDat, const std::string& today)
{
    RangeLock lock(usersDat.fd(), 0, kUsersDatLength, usersDat.name());
    UsersHeader header = readUsersHeader(usersDat);
    header.totalCalls = std::min(header.totalCalls + 1, largestTextNumber(kHeaderNumberWidth));
    header.updated = today;
    const std::string written = header.encode();
    usersDat.write(1, written);
    return UsersHeader::decode(written);
}

int appendCall(RecordFile& userLog, std::string_view nameCapitals, std::string_view city, const std::string& date,
               const std::string& time)
{
    RangeLock lock(userLog.fd(), 0, kUserLogLength, userLog.name());
    CallerLogRecord top = readCallerLog(userLog, 1);
    if (top.last < 1)
        fail(ErrorCode::BadRecordNumber, "logging a call after record " + std::to_string(top.last) + " of",
             userLog.name());
    // The log's record numbers are 16-bit. Once it has reached the largest, each newest call
    // takes that last record again: the recent-callers display starts from the last record,
    // so it still shows the latest call rather than one from long ago.
    const int k = static_cast<int>(std::min<long>(top.last + 1L, kLargestRecNo));
    top.last = k;
    userLog.write(1, top.encode());

    CallerLogRecord call = readCallerLog(userLog, k);
    call.name = std::string(nameCapitals);
    call.city = std::string(city);
    call.date = date;
    call.time = time;
    userLog.write(k, call.encode());
    return k;
}

int storeNewMember(RecordFile& usersDat, RecordFile& usersIdx, RecordFile& matchDat, const NewMemberRecord& m,
                   const std::string& today)
{
    // Held until the member stands in all three files, so the index and match headers
    // change in the same order as the member headers.
    RangeLock lock(usersDat.fd(), 0, kUsersDatLength, usersDat.name());
    UsersHeader header = readUsersHeader(usersDat);

    // Every way of allocating gives the member the record nextFree names.
    const long r = header.nextFree;
    if (r < 2 || r > kLargestRecNo)
        fail(ErrorCode::BadRecordNumber, "allocating record " + std::to_string(r) + " of", usersDat.name());
    long q = header.nextFree;
    if (q > header.highestRec) {
        header.highestRec = q;
        q = q + 1;
    } else if (q < header.highestRec) {
        q = freeListLink(readMember(usersDat, q).name);
    } else {
        const std::string name = readMember(usersDat, q).name;
        q = isDeletedForAllocation(name) ? freeListLink(name) : q + 1;
    }
    header.nextFree = q;
    header.memberCount += 1;
    header.updated = today;

    // Everything is read before the first write, so that a record which cannot be decoded
    // stops the sign-up with the files as they were.
    MemberRecord member = readMember(usersDat, r);
    NameIndexRecord indexTop = readNameIndex(usersIdx, 1);
    NameIndexRecord index = readNameIndex(usersIdx, r);
    MatchRecord matchTop = readMatch(matchDat, 1);
    MatchRecord match = readMatch(matchDat, r);

    const std::string key = memberKey(m.callerName);
    member.name = key;
    member.city = m.city;
    member.password = m.password;
    member.lastDate = today;
    member.lastTime = m.lastTime;
    member.answers = m.answers;
    // A new member's count has always been started as "0" and two blanks.
    member.readCount = "0";
    member.bio = m.bio;
    indexTop.highest = static_cast<int>(r);
    index.name = key;
    index.recNo = static_cast<int>(r);
    matchTop.last = r;
    match.name = key;
    match.answers = m.matchAnswers;

    usersDat.write(1, header.encode());
    writeMember(usersDat, r, member);
    usersIdx.write(1, indexTop.encode());
    usersIdx.write(r, index.encode());
    writeMatch(matchDat, 1, matchTop);
    writeMatch(matchDat, r, match);
    return static_cast<int>(r);
}

}  // namespace hw
