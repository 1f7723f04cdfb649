#include "datafiles/member_files.h"

#include <algorithm>

#include "datafiles/text_number.h"
#include "platform/failure.h"
#include "platform/journal_file.h"
#include "platform/record_set.h"

// How an update survives a kill or a failed write
// ------------------------------------------------
//
// Nothing an update writes is seen by anyone until one last write, the commit, makes it
// count: the records go first where no reader looks, the header that makes them visible
// goes last. Before the first write every file is checked writable and room is made on
// the disk for every record, so a read-only file or a full disk stops the update with
// the files as they were. A write that fails even so undoes itself (RecordFile::write),
// so a record is never left torn and a file never ends in part of a record. A killed
// door leaves the files in one of the states listed below, and the next update of the
// same kind, under the same lock, simply writes the same records again.
//
// What readers look at:
//   the log-on scan       USERS.IDX 2 to highestRec; a hit counts only when the USERS.DAT
//                         record of that number holds the same name
//   searches, profiles    USERS.DAT 2 to highestRec
//   the count line        memberCount and totalCalls of the USERS.DAT header
//   recent callers        USER.LOG from its last downward
//   the utility           USERS.DAT 2 to highestRec (rebuilds, editor) or nextFree - 1
//                         (pack, export); MATCH.DAT 2 to its last (pack); USERS.IDX 2 to
//                         its highest (message pack)
//   the next sign-up      nextFree, and the free list of an older file
//
// A new member appended (r = nextFree > highestRec, the only way in files this system
// keeps), in the order written:
//   1. MATCH.DAT record r, 2. USERS.IDX record r, 3. USERS.DAT record r
//        They lie past highestRec, past nextFree - 1 and past both other headers: no
//        reader reaches them. A kill here leaves the state before; the next sign-up gets r
//        again and writes over them.
//   4. USERS.IDX record 1 (highest = r)
//        The message pack searches one index record more, holding a name no kept member
//        has: it can only keep a message, never lose one. Every other reader is as
//        before.
//   5. MATCH.DAT record 1 (last = r)
//        The user pack copies one match record more than it copies members; it lands past
//        the packed files' highestRec, where the next sign-up writes over it. Had these
//        two headers come after the commit, a pack in between would drop the new member's
//        match answers and the message pack the new member's mail.
//   6. USERS.DAT record 1 (nextFree r + 1, memberCount + 1, highestRec r): the commit.
//        The state after, for every reader.
//   Killed after 4 or 5, the two headers stand one past highestRec, and the packs would
//   count a member the door does not. The packs take them only as far as the member
//   count goes (countedLast), and the next call sets them back under the header lock
//   before anything else (settleMemberHeaders): every reader sees the state before.
//
// A new member in a deleted record of an older file's free list (r = nextFree <=
// highestRec):
//   1. USERS.DAT record 1 with nextFree = the next record of the free list
//        Record r leaves the free list still marked deleted, so every reader skips it as
//        before; a kill here costs a deleted record the next pack removes. Taking r off
//        the list first keeps the list whole: the link to the next free record is in r's
//        name field, which the member's name is about to replace.
//   2. MATCH.DAT record r: read only for the member of record r, who is not there yet.
//   3. USERS.IDX record 1, 4. MATCH.DAT record 1: as for an append.
//   5. USERS.IDX record r: the index names the caller, but the USERS.DAT record still
//        holds the deleted member, so the log-on scan passes it by: the caller is still
//        new. (A second sign-up of that caller gets another record; this index record
//        stays a stale one that the scan passes by.)
//   6. USERS.DAT record r: the member is there for every reader: found at log-on, listed
//        by searches. Only memberCount is still one short.
//   7. USERS.DAT record 1 (memberCount + 1, updated): the state after.
//
// The utility's editor changes a member record and its index entry together (a new name,
// a deletion): both are recorded in RECORDS.JNL first and written again from it by the
// next program to open a file of the directory, under the header lock (record_set.h).
// Every update of a member record under that lock completes such a change first, so that
// none of them reads a record the editor left half changed.
//
// A call counted: one write of USERS.DAT record 1. A log-on's, a save's or a profile
// view's change of a member: one write of that record, read again under the lock first.
// A call logged: USER.LOG record k = last + 1 first, which the recent-callers list does
// not reach, then record 1 with last = k, the commit. A log already at the last record
// number writes its newest call over that record, in one write.

namespace hw {

namespace {

// The member files a call writes. The mail files join them once the door writes those.
constexpr struct {
    std::string_view name;
    int length;
} kWrittenByACall[] = {
    {kUsersDatName, kUsersDatLength},
    {kUsersIdxName, kUsersIdxLength},
    {kMatchDatName, kMatchDatLength},
    {kUserLogName, kUserLogLength},
};

// Under the USERS.DAT header lock: an editor's change a stopped utility left recorded is
// made before the update reads the records.
void finishEditorChange(const RecordFile& usersDat)
{
    finishRecordWritesUnderGuard(usersDat.files(), directoryOf(usersDat.name()));
}

void requireRecord(long n, const RecordFile& file, const char* what)
{
    // Record 1 is the file's header; a member is never stored there.
    if (n < 2)
        fail(ErrorCode::BadRecordNumber, std::string(what) + " record " + std::to_string(n) + " of", file.name());
}

}  // namespace

void requireMemberFilesWritable(FileLayer& files)
{
    for (const auto& f : kWrittenByACall) RecordFile(files, f.name, f.length).requireWritable();
}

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

// A member update of its own, so that a view from another node meanwhile is kept.
long changeProfileReads(RecordFile& usersDat, long n, long change)
{
    long now = 0;
    updateMember(usersDat, n, [&](MemberRecord& member) {
        const long largest = largestTextNumber(static_cast<int>(kReadCountWidth));
        now = std::clamp(std::max(0L, readTextNumber(member.readCount)) + change, 0L, largest);
        member.readCount = textNumber(now, static_cast<int>(kReadCountWidth));
    });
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
    usersDat.requireWritable();
    UsersHeader header = readUsersHeader(usersDat);
    header.totalCalls = std::min(header.totalCalls + 1, largestTextNumber(kHeaderNumberWidth));
    header.updated = today;
    const std::string written = header.encode();
    usersDat.reserve(1);
    usersDat.write(1, written);
    return UsersHeader::decode(written);
}

int appendCall(RecordFile& userLog, std::string_view nameCapitals, std::string_view city, const std::string& date,
               const std::string& time)
{
    RangeLock lock(userLog.fd(), 0, kUserLogLength, userLog.name());
    userLog.requireWritable();
    CallerLogRecord top = readCallerLog(userLog, 1);
    if (top.last < 1)
        fail(ErrorCode::BadRecordNumber, "logging a call after record " + std::to_string(top.last) + " of",
             userLog.name());
    // The log's record numbers are 16-bit. Once it has reached the largest, each newest call
    // takes that last record again: the recent-callers display starts from the last record,
    // so it still shows the latest call rather than one from long ago.
    const int k = static_cast<int>(std::min<long>(top.last + 1L, kLargestRecNo));
    CallerLogRecord call = readCallerLog(userLog, k);
    call.name = std::string(nameCapitals);
    call.city = std::string(city);
    call.date = date;
    call.time = time;
    top.last = k;

    userLog.reserve(k);
    userLog.write(k, call.encode());
    userLog.write(1, top.encode());
    return k;
}

namespace {

// The record of a member stored under this key, looked up in the index and confirmed in
// USERS.DAT as the log-on does; 0 for none.
long storedMember(const RecordFile& usersDat, const RecordFile& usersIdx, const std::string& key, long highest)
{
    for (long n = 2; n <= highest; ++n)
        if (nameMatches(readNameIndex(usersIdx, n).name, key) && nameMatches(readMember(usersDat, n).name, key))
            return n;
    return 0;
}

}  // namespace

int storeNewMember(RecordFile& usersDat, RecordFile& usersIdx, RecordFile& matchDat, const MemberRecord& member,
                   const MatchRecord& match, const std::string& today)
{
    // Held until the member stands in all three files, so the index and match headers
    // change in the same order as the member headers.
    RangeLock lock(usersDat.fd(), 0, kUsersDatLength, usersDat.name());
    for (const RecordFile* f : {&usersDat, &usersIdx, &matchDat}) f->requireWritable();
    finishEditorChange(usersDat);
    const UsersHeader before = readUsersHeader(usersDat);
    UsersHeader header = before;

    // The same caller signing up on two nodes at once: both found no member at log-on,
    // and the one that takes the lock second becomes the member the first one stored
    // rather than a second copy of the name.
    const std::string key = memberKey(member.name);
    if (const long stored = storedMember(usersDat, usersIdx, key, before.highestRec))
        return static_cast<int>(stored);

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
    // stops the sign-up with the files as they were. The member's fields go onto records r
    // as they read.
    MemberRecord stored = member;
    stored.bytes = usersDat.read(r);
    NameIndexRecord indexTop = readNameIndex(usersIdx, 1);
    NameIndexRecord index = readNameIndex(usersIdx, r);
    MatchRecord matchTop = readMatch(matchDat, 1);
    MatchRecord storedMatch = match;
    storedMatch.header = false;
    storedMatch.bytes = matchDat.read(r);

    stored.name = key;
    stored.lastDate = today;
    // A new member's count has always been started as "0" and two blanks.
    stored.readCount = "0";
    indexTop.highest = static_cast<int>(r);
    index.name = key;
    index.recNo = static_cast<int>(r);
    matchTop.last = r;
    storedMatch.name = key;

    usersDat.reserve(r);
    usersIdx.reserve(r);
    matchDat.reserve(r);
    if (r > before.highestRec) {
        writeMatch(matchDat, r, storedMatch);
        usersIdx.write(r, index.encode());
        writeMember(usersDat, r, stored);
        usersIdx.write(1, indexTop.encode());
        writeMatch(matchDat, 1, matchTop);
    } else {
        UsersHeader taken = before;
        taken.nextFree = header.nextFree;
        usersDat.write(1, taken.encode());
        writeMatch(matchDat, r, storedMatch);
        usersIdx.write(1, indexTop.encode());
        writeMatch(matchDat, 1, matchTop);
        usersIdx.write(r, index.encode());
        writeMember(usersDat, r, stored);
    }
    usersDat.write(1, header.encode());
    return static_cast<int>(r);
}

MemberRecord updateMember(RecordFile& usersDat, long n, const std::function<void(MemberRecord&)>& change)
{
    requireRecord(n, usersDat, "updating");
    RangeLock lock(usersDat.fd(), 0, kUsersDatLength, usersDat.name());
    usersDat.requireWritable();
    finishEditorChange(usersDat);
    const MemberRecord before = readMember(usersDat, n);
    MemberRecord after = before;
    change(after);
    usersDat.reserve(n, n);
    writeMember(usersDat, n, after);
    return before;
}

MatchRecord updateMatch(RecordFile& matchDat, long n, const std::function<void(MatchRecord&)>& change)
{
    requireRecord(n, matchDat, "updating");
    RangeLock lock(matchDat.fd(), 0, kMatchDatLength, matchDat.name());
    matchDat.requireWritable();
    const MatchRecord before = readMatch(matchDat, n);
    MatchRecord after = before;
    change(after);
    matchDat.reserve(n, n);
    writeMatch(matchDat, n, after);
    return before;
}

MemberRecord updateMemberAndIndex(RecordFile& usersDat, RecordFile& usersIdx, long n,
                                  const std::function<void(MemberRecord&)>& change, RecordSetState* reached)
{
    if (reached) *reached = RecordSetState::NotRecorded;
    requireRecord(n, usersDat, "updating");
    RangeLock lock(usersDat.fd(), 0, kUsersDatLength, usersDat.name());
    for (const RecordFile* f : {&usersDat, &usersIdx}) f->requireWritable();
    finishEditorChange(usersDat);
    MemberRecord member = readMember(usersDat, n);
    change(member);
    NameIndexRecord entry = readNameIndex(usersIdx, n);
    const std::string record = member.encode();
    entry.name = MemberRecord::decode(record).name;
    writeRecordsAsOne({&usersDat, 0, kUsersDatLength}, {{&usersDat, n, record}, {&usersIdx, n, entry.encode()}},
                      reached);
    return MemberRecord::decode(record);
}

long countedLast(long recorded, const UsersHeader& header)
{
    const bool uncounted = header.highestRec >= 1 && recorded == header.highestRec + 1 && header.nextFree == recorded;
    return uncounted ? header.highestRec : recorded;
}

void settleMemberHeaders(RecordFile& usersDat, RecordFile& usersIdx, RecordFile& matchDat)
{
    RangeLock lock(usersDat.fd(), 0, kUsersDatLength, usersDat.name());
    const UsersHeader header = readUsersHeader(usersDat);
    NameIndexRecord indexTop = readNameIndex(usersIdx, 1);
    if (const long counted = countedLast(indexTop.highest, header); counted != indexTop.highest) {
        indexTop.highest = static_cast<int>(counted);
        usersIdx.write(1, indexTop.encode());
    }
    MatchRecord matchTop = readMatch(matchDat, 1);
    if (const long counted = countedLast(matchTop.last, header); counted != matchTop.last) {
        matchTop.last = counted;
        writeMatch(matchDat, 1, matchTop);
    }
}

void settleMemberHeaders(RecordFile& usersDat)
{
    const std::string directory = directoryOf(usersDat.name());
    RecordFile usersIdx(usersDat.files(), inDirectory(directory, kUsersIdxName), kUsersIdxLength);
    RecordFile matchDat(usersDat.files(), inDirectory(directory, kMatchDatName), kMatchDatLength);
    settleMemberHeaders(usersDat, usersIdx, matchDat);
}

}  // namespace hw
