// The operations on the member files, each on files the caller has opened with the record
// lengths of member_records.h.
//
// Several door copies (one per BBS node) and the utility use these files at once. Each
// change of a header is a read-modify-write followed by record writes, and it runs whole
// under an exclusive lock on the byte range of that header, so no two of them interleave:
// no call goes uncounted, no two new members share a record, no two calls share a log
// record. The lock is advisory; a program that writes without it is not held back.
//
// Each update also survives a kill, or a write that fails, at any moment: whoever reads
// the files afterwards finds them as they were before it or as they are after it. How,
// and which states in between there can be, is told in member_files.cpp.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "datafiles/member_records.h"
#include "platform/files.h"
#include "platform/record_set.h"

namespace hw {

inline constexpr std::string_view kUsersDatName = "USERS.DAT";
inline constexpr std::string_view kUsersIdxName = "USERS.IDX";
inline constexpr std::string_view kMatchDatName = "MATCH.DAT";
inline constexpr std::string_view kUserLogName = "USER.LOG";

// Opens every member file a call writes (creating those that are missing) and fails with
// PermissionDenied (70) naming the first one that cannot be written, so that a call stops
// before it has changed anything rather than at its third write.
void requireMemberFilesWritable(FileLayer& files);

// One more call in the USERS.DAT header: totalCalls + 1 (held at 99999, the most its field
// shows) and updated = today. Returns the header as written.
UsersHeader countCall(RecordFile& usersDat, const std::string& today);

// Logs a call in USER.LOG: the record after the header's last, which becomes the new last.
// Returns its number. A header whose last is below 1 is damaged: it fails with
// BadRecordNumber and nothing is written.
int appendCall(RecordFile& userLog, std::string_view nameCapitals, std::string_view city, const std::string& date,
               const std::string& time);

// Allocates a record for a new member from the USERS.DAT header and writes the member to
// all three files: the member record, the member's USERS.IDX and MATCH.DAT records, and
// the three headers. Returns the record number. The member is the two records the
// sign-up built: the name (stored in its capital form), city, password, lastTime,
// answers and bio of `member`, the match answers of `match`; lastDate is stored as
// `today` and readCount as a new member's. A header that would give a record below 2
// or above 32767 is damaged: it fails with BadRecordNumber naming USERS.DAT and nothing is
// written; so does a file that cannot be written (PermissionDenied) or a disk without room
// for the records (DiskFull).
int storeNewMember(RecordFile& usersDat, RecordFile& usersIdx, RecordFile& matchDat, const MemberRecord& member,
                   const MatchRecord& match, const std::string& today);

// The profile-read counter of member record n, changed under the USERS.DAT header lock
// with the record read again inside it, so that only readCount changes and two callers
// viewing one profile at once add 2. The count is held at 99, the most its field shows.
//
// One more view; returns the count now stored.
long countProfileRead(RecordFile& usersDat, long n);
// The member has been told of `reported` views: those are taken off, and views that came
// after they were read stay for the next log-on (none: the field holds " 0 ").
void resetProfileReads(RecordFile& usersDat, long n, long reported);

// A door's change of some fields of member record n: the record is read again and
// `change` applied to it under the USERS.DAT header lock, and only then written, so that
// a field another node changed meanwhile (a profile-read count raised by a view, say)
// is kept. Every door that rewrites a member record goes through here. Returns the record
// as it stood before the change. Record 1 is the header: n below 2 fails with
// BadRecordNumber and nothing is written.
MemberRecord updateMember(RecordFile& usersDat, long n, const std::function<void(MemberRecord&)>& change);
// The same for MATCH.DAT record n, under the MATCH.DAT header lock.
MatchRecord updateMatch(RecordFile& matchDat, long n, const std::function<void(MatchRecord&)>& change);

// The utility's change of member record n that its USERS.IDX entry follows (the editor's
// new name, a deletion): `change` applied to the record as it stands under the USERS.DAT
// header lock, the entry given the record's name, and the two written as one change
// (platform/record_set.h), so that the log-on never finds the record under one name and
// the index under another. Returns the record as written.
// A failure goes on with `reached` saying how far the change got (platform/record_set.h).
MemberRecord updateMemberAndIndex(RecordFile& usersDat, RecordFile& usersIdx, long n,
                                  const std::function<void(MemberRecord&)>& change,
                                  RecordSetState* reached = nullptr);

// USERS.IDX's highest or MATCH.DAT's last as far as it counts. A sign-up writes both as
// the new record, one past highestRec, before the USERS.DAT header that makes the member
// count; one stopped in between leaves them there, naming a member no door sees (the
// header's nextFree still names that record). Such a value counts as highestRec; any
// other as it stands.
long countedLast(long recorded, const UsersHeader& header);

// Sets the two back where they stand past what counts, under the USERS.DAT header lock, so
// that they agree with the member count again. The door runs it at the start of every
// call; the utility's packs read them as countedLast gives them.
void settleMemberHeaders(RecordFile& usersDat, RecordFile& usersIdx, RecordFile& matchDat);
// The same with USERS.IDX and MATCH.DAT opened beside `usersDat` for the purpose.
void settleMemberHeaders(RecordFile& usersDat);

UsersHeader readUsersHeader(const RecordFile& usersDat);
MemberRecord readMember(const RecordFile& usersDat, long n);
NameIndexRecord readNameIndex(const RecordFile& usersIdx, long n);
MatchRecord readMatch(const RecordFile& matchDat, long n);
CallerLogRecord readCallerLog(const RecordFile& userLog, long n);
// Whole-record writes, for a program that holds the file alone (the utility's editor and
// packs) and for the updates above. A door that shares the file uses updateMember.
void writeMember(RecordFile& usersDat, long n, const MemberRecord& member);
void writeMatch(RecordFile& matchDat, long n, const MatchRecord& match);

}  // namespace hw
