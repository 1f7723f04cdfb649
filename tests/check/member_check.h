// A reader of the member files of its own, for the tests, the fuzz targets and the soak:
// it decodes the bytes by their offsets, without the record classes of datafiles/, and
// says what every reader of the files would find and whether the files agree with one
// another. It is meant for door directories that only door calls have changed (sign-ups,
// log-ons, calls logged): no member was deleted, no record reused.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace hw::check {

struct Member {
    int recNo = 0;
    std::string name, city, password, lastDate, lastTime, answers, readCount;
    std::vector<std::string> bio;           // eight lines
    std::vector<std::string> matchAnswers;  // 75 slots
    bool operator==(const Member&) const = default;
};

// The files as the readers see them.
struct MemberFiles {
    long nextFree = 0, totalCalls = 0, memberCount = 0, highestRec = 0;
    long indexHighest = 0, matchLast = 0;  // USERS.IDX and MATCH.DAT record 1
    std::vector<Member> members;            // USERS.DAT records 2 to highestRec
    std::vector<std::string> calls;         // USER.LOG records 2 to last, names
    // The record the log-on scan finds for each member name (0 when none).
    std::map<std::string, int> foundAt;
    std::vector<std::string> problems;      // every way the files disagree
};

// Reads the member files of `dir` and checks them:
//   - every file holds whole records;
//   - the USERS.DAT header's numbers read; nextFree is highestRec + 1 and memberCount the
//     number of members in records 2 to highestRec;
//   - every record 2 to highestRec holds a member (no number counted for nobody), whose
//     USERS.IDX record of the same number names them with that number and whose MATCH.DAT
//     record names them too; no name is held by two records;
//   - the log-on scan finds every member at the member's own record;
//   - USERS.IDX and MATCH.DAT record 1 reach at least highestRec (the utility's packs read
//     them as the last records to keep) and at most the one member being added past it;
//   - every call in USER.LOG names a member, and no more calls are logged than counted.
MemberFiles checkMemberFiles(const std::string& dir);

// What the readers find, as one text to compare: the header's counters, every member
// with all its fields and match answers, where the log-on finds each, the calls logged.
// Record 1 of USERS.IDX and MATCH.DAT is left out: only the utility reads it.
std::string describe(const MemberFiles& m);

// Every file a door call writes, checked. The mail files (MSGS.DAT, MSGS.IDX) get a check
// of their own beside the member files' when the door writes them; this is the one list.
std::vector<std::string> checkDoorDirectory(const std::string& dir);

}  // namespace hw::check
