/*
 * Makes a default member and stores it through storeNewMember. The overload that takes a directory
 * opens the three record files and passes them to the other, with the member's own lastDate as the
 * day. usersDatBytes stays apart from that path.
 */
#include "tests/rig/test_member.h"

#include "datafiles/member_files.h"

namespace hw {

namespace {

// Cuts as well as fills: text longer than width loses its end, so the fields after it keep their
// offsets.
std::string padded(std::string text, std::size_t width)
{
    text.resize(width, ' ');
    return text;
}

}  // namespace

MemberRecord TestMember::johnSmith()
{
    MemberRecord r;
    r.name = "JOHN SMITH";
    r.city = "Springfield, IL";
    r.password = "SECRET";
    r.lastDate = "11-30-2026";
    r.lastTime = "19:45";
    r.answers = std::string(kAnswerCount, 'A');
    r.readCount = "0";
    r.bio[0] = "A member the tests made.";
    return r;
}

std::string TestMember::usersDatBytes() const
{
    const MemberRecord& r = record;
    // The bio starts at offset 167, after 32 + 30 + 12 + 10 + 5 + 75 + 3 bytes.
    std::string bytes = padded(r.name, 32) + padded(r.city, 30) + padded(r.password, 12) + padded(r.lastDate, 10) +
                        padded(r.lastTime, 5) + padded(r.answers, 75) + padded(r.readCount, 3);
    for (const std::string& line : r.bio) bytes += padded(line, 75);
    return bytes;
}

int storeMember(FileLayer& files, const std::string& dir, const TestMember& m)
{
    RecordFile usersDat(files, dir + "/" + std::string(kUsersDatName), kUsersDatLength);
    RecordFile usersIdx(files, dir + "/" + std::string(kUsersIdxName), kUsersIdxLength);
    RecordFile matchDat(files, dir + "/" + std::string(kMatchDatName), kMatchDatLength);
    return storeMember(usersDat, usersIdx, matchDat, m, m.record.lastDate);
}

int storeMember(RecordFile& usersDat, RecordFile& usersIdx, RecordFile& matchDat, const TestMember& m,
                const std::string& today)
{
    return storeNewMember(usersDat, usersIdx, matchDat, m.record, m.match, today);
}

}  // namespace hw
