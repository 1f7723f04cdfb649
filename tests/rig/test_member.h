// The one way the tests make a member: the two records the door keeps of one, USERS.DAT's
// and MATCH.DAT's, with fields a test changes where its case needs. A TestMember as it
// stands is John Smith of Springfield, IL, password SECRET, last on 11-30-2026 at 19:45,
// with A for each of the 75 profile answers (so that a copy that loses them shows), a
// one-line bio (so that a log-on goes straight on to the menu) and the match
// questionnaire not done.
#pragma once

#include <string>

#include "datafiles/member_records.h"

namespace hw {

struct TestMember {
    MemberRecord record = johnSmith();
    MatchRecord match;

    static MemberRecord johnSmith();

    // The USERS.DAT record laid out by hand, field by field, for tests that put files in
    // place or compare them byte for byte without the door's own codec.
    std::string usersDatBytes() const;
};

class FileLayer;
class RecordFile;

// Stores the member in USERS.DAT, USERS.IDX and MATCH.DAT the way the sign-up does, on the
// member's lastDate or on `today`; returns the record number.
int storeMember(FileLayer& files, const std::string& dir, const TestMember& m);
int storeMember(RecordFile& usersDat, RecordFile& usersIdx, RecordFile& matchDat, const TestMember& m,
                const std::string& today);

}  // namespace hw
