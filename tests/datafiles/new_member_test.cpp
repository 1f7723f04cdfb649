/*
 * Stores new members and checks the outcome in USERS.DAT, USERS.IDX and MATCH.DAT, mostly byte by
 * byte. A store takes its record number from the header of USERS.DAT, writes the member under that
 * number in all three files and brings their headers up to date. The tests cover missing files,
 * the choice of the record, damaged headers, names longer than the field and a caller who is
 * already a member. Each store opens the files afresh, so what it finds comes from the disk alone.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "datafiles/member_files.h"
#include "platform/failure.h"
#include "test_records.h"
#include "tests/rig/test_member.h"

namespace hw {
namespace {

using namespace std::string_literals;
using test::pad;
using test::recordOf;
using test::zeros;

// The name is in mixed case because the store has to turn it into its stored form. The last date
// and the name in the match record are not set here, though the tests expect both in the files:
// the store supplies them.
TestMember johnSmith()
{
    TestMember m;
    m.record.name = "John Smith";
    m.record.city = "Springfield";
    m.record.password = "SECRET";
    m.record.lastTime = "21:05";
    m.record.answers = "ABC" + std::string(72, 'D');
    // The fill comes first, since the four slots set after it would otherwise be overwritten.
    // "ABC" takes up a slot's full three characters.
    m.match.answers.fill("A");
    m.match.answers[0] = m.match.answers[1] = m.match.answers[2] = "...";
    m.match.answers[3] = "ABC";
    for (std::size_t i = 0; i < m.record.bio.size(); ++i) m.record.bio[i] = "Bio line " + std::to_string(i + 1);
    return m;
}

// Gives only the 40 bytes of the header's fields, with the reserved one as " 0". A caller that
// compares a whole record has to add the other 727 bytes.
std::string headerText(long nextFree, long totalCalls, long memberCount, const std::string& updated, long highestRec)
{
    auto n = [](long v) { return pad(" " + std::to_string(v), 6); };
    return n(nextFree) + n(totalCalls) + n(memberCount) + n(0) + pad(updated, 10) + n(highestRec);
}

class NewMemberTest : public ::testing::Test {
protected:
    // The record files live only as long as the call, so the tests look at the bytes after they
    // have been closed. Returns the member's record number, which for a caller already stored is
    // the existing one.
    int store(const TestMember& m = johnSmith())
    {
        RecordFile usersDat(files, dir.file("USERS.DAT"), kUsersDatLength);
        RecordFile usersIdx(files, dir.file("USERS.IDX"), kUsersIdxLength);
        RecordFile matchDat(files, dir.file("MATCH.DAT"), kMatchDatLength);
        return storeNewMember(usersDat, usersIdx, matchDat, m.record, m.match, "07-04-1993");
    }
    // Hands over the whole file; decode takes the fields from its front, so the member records
    // that follow do no harm.
    UsersHeader header() const { return UsersHeader::decode(dir.bytes("USERS.DAT")); }
    std::string memberName(std::size_t n) const
    {
        return MemberRecord::decode(recordOf(dir.bytes("USERS.DAT"), kUsersDatLength, n)).name;
    }

    test::TempDir dir;
    FileLayer files;
};

TEST_F(NewMemberTest, FirstMemberOnMissingFilesWritesTheFourRecords)
{
    EXPECT_EQ(store(), 2);

    std::string bio;
    for (int i = 1; i <= 8; ++i) bio += pad("Bio line " + std::to_string(i), 75);
    const std::string name = pad("JOHN SMITH", 32);
    // The header says next free 3, no calls, one member, highest record 2. Storing a member does
    // not count a call; that is a separate update.
    EXPECT_EQ(dir.bytes("USERS.DAT"), headerText(3, 0, 1, "07-04-1993", 2) + zeros(727) + name +
                                          pad("Springfield", 30) + pad("SECRET", 12) + "07-04-1993" + "21:05" +
                                          "ABC" + std::string(72, 'D') + "0  " + bio);
    EXPECT_EQ(dir.bytes("USERS.IDX"), "\x02\x00"s + zeros(34) + "\0\0"s + name + "\x02\x00"s);
    std::string slots = std::string(9, '.') + "ABC";
    // Slots 5 to 75 add 71 times three characters to the twelve already there: 225 in all.
    for (int i = 5; i <= 75; ++i) slots += "A  ";
    EXPECT_EQ(dir.bytes("MATCH.DAT"), pad(" 2", 6) + zeros(251) + name + slots);
}

TEST_F(NewMemberTest, LeavesTheBytesTheLayoutsDoNotUse)
{
    const std::string tail = std::string(727, '\x7F');
    dir.put("USERS.DAT", headerText(2, 9, 0, "", 1) + tail);
    // Record 2 already has bytes in the index although the highest is 1. The new entry takes over
    // its name and number but keeps the two bytes AB CD in front.
    dir.put("USERS.IDX", "\x01\x00"s + std::string(34, 'i') + "\xAB\xCD"s + std::string(34, 'j'));
    dir.put("MATCH.DAT", pad(" 1", 6) + std::string(251, 'm'));
    ASSERT_EQ(store(), 2);
    EXPECT_EQ(recordOf(dir.bytes("USERS.DAT"), kUsersDatLength, 1), headerText(3, 9, 1, "07-04-1993", 2) + tail);
    EXPECT_EQ(dir.bytes("USERS.IDX"),
              "\x02\x00"s + std::string(34, 'i') + "\xAB\xCD"s + pad("JOHN SMITH", 32) + "\x02\x00"s);
    EXPECT_EQ(recordOf(dir.bytes("MATCH.DAT"), kMatchDatLength, 1), pad(" 2", 6) + std::string(251, 'm'));
}

TEST_F(NewMemberTest, AllocationFollowsTheHeaderAndTheFreeList)
{
    // The new member always gets the record that next free names; what differs is the number that
    // follows. Above the highest record it is one more, and the highest moves up: 5 gives 6. Below
    // the highest it is the link in the record's name field, whatever the name says, so "JOHN"
    // gives 0. At the highest it is the link if the first eight characters mark a deletion, as 9
    // from "*DELETED* 9", and otherwise one more.
    const struct {
        const char* what;
        long nextFree, highestRec;
        std::optional<std::string> recordQ;  // the name field of record nextFree, when there is one
        int newRecord;
        long nextFreeAfter, highestRecAfter;
    } cases[] = {
        {"past the highest record", 5, 4, std::nullopt, 5, 6, 5},
        {"below it, through the link", 3, 6, "*DELETED* 5", 3, 5, 6},
        {"below it, link taken unchecked", 3, 6, "JOHN", 3, 0, 6},
        {"at it, deleted", 4, 4, "*DELETED* 9", 4, 9, 4},
        {"at it, eight characters suffice", 4, 4, "*DELETED-  7", 4, 7, 4},
        {"at it, not deleted", 4, 4, "MARY JONES", 4, 5, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir.put("USERS.DAT", headerText(c.nextFree, 10, 3, "01-01-1990", c.highestRec));
        // All cases share one directory. A member left by the case before could be found as the
        // same caller, and the store would then change nothing, so each file is replaced first.
        dir.put("USERS.IDX", "");
        dir.put("MATCH.DAT", "");
        if (c.recordQ) {
            RecordFile usersDat(files, dir.file("USERS.DAT"), kUsersDatLength);
            usersDat.write(c.nextFree, pad(*c.recordQ, kUsersDatLength));
        }
        EXPECT_EQ(store(), c.newRecord);
        const UsersHeader h = header();
        EXPECT_EQ(h.nextFree, c.nextFreeAfter);
        EXPECT_EQ(h.highestRec, c.highestRecAfter);
        EXPECT_EQ(h.memberCount, 4);
        EXPECT_EQ(h.totalCalls, 10);
        EXPECT_EQ(h.updated, "07-04-1993");
        EXPECT_EQ(memberName(c.newRecord), "JOHN SMITH");
        // The index starts empty, which reads as highest 1, and then takes the new record's
        // number. It can therefore differ from the highest in USERS.DAT: 3 against 6 in the second
        // case.
        EXPECT_EQ(readNameIndex(RecordFile(files, dir.file("USERS.IDX"), kUsersIdxLength), 1).highest, c.newRecord);
        EXPECT_EQ(readMatch(RecordFile(files, dir.file("MATCH.DAT"), kMatchDatLength), c.newRecord).name, "JOHN SMITH");
    }
}

TEST_F(NewMemberTest, DamagedHeaderWritesNothing)
{
    // Record 0 does not exist, record 1 is the header, and 32768 is more than the 16-bit record
    // numbers can hold. A header of blanks reads as zeros and is refused, unlike one of zero
    // bytes, which stands for a new file.
    const std::string damaged[] = {
        headerText(0, 1, 1, "", 1),
        headerText(1, 1, 1, "", 1),
        headerText(32768, 1, 1, "", 40000),
        std::string(kUsersDatLength, ' '),  // every counter reads 0
    };
    for (const std::string& top : damaged) {
        dir.put("USERS.DAT", top);
        dir.put("USERS.IDX", "\x01\x00"s);
        dir.put("MATCH.DAT", " 1");
        try {
            store();
            ADD_FAILURE() << top.substr(0, 6);
        } catch (const Failure& f) {
            EXPECT_EQ(f.code, static_cast<int>(ErrorCode::BadRecordNumber));
            EXPECT_TRUE(f.file.ends_with("USERS.DAT")) << f.file;
        }
        EXPECT_EQ(dir.bytes("USERS.DAT"), top);
        EXPECT_EQ(dir.bytes("USERS.IDX"), "\x01\x00"s);
        // Still two bytes long: the refusal comes before any file is written or even padded to a
        // full record.
        EXPECT_EQ(dir.bytes("MATCH.DAT"), " 1");
    }
}

TEST_F(NewMemberTest, NameLongerThanTheFieldIsFoundAgain)
{
    TestMember m = johnSmith();
    store();
    m.record.name = "Bartholomew Featherstonehaugh-Cholmondeley";
    ASSERT_EQ(store(m), 3);

    RecordFile usersIdx(files, dir.file("USERS.IDX"), kUsersIdxLength);
    // Looks the name up as a reader would: the key is cut to 32 characters like the stored name,
    // and the scan starts at record 2 because record 1 is the header.
    const std::string key = memberKey(m.record.name);
    long found = 0;
    for (long n = 2; n <= header().highestRec && found == 0; ++n)
        if (nameMatches(readNameIndex(usersIdx, n).name, key)) found = n;
    EXPECT_EQ(found, 3);
    EXPECT_EQ(memberName(3), "BARTHOLOMEW FEATHERSTONEHAUGH-CH");
}

// Two nodes where the same caller found no member at log-on both come to store them: the
// second store finds the first one's member and changes nothing.
TEST_F(NewMemberTest, TheSameCallerStoredOnTwoNodesIsOneMember)
{
    ASSERT_EQ(store(), 2);
    const std::string users = dir.bytes("USERS.DAT"), index = dir.bytes("USERS.IDX"), match = dir.bytes("MATCH.DAT");
    TestMember again = johnSmith();
    // The lower-case name has the same stored form as the first one. The other password would show
    // up in USERS.DAT if the record were written a second time.
    again.record.name = "john smith";
    again.record.password = "OTHER";
    EXPECT_EQ(store(again), 2);
    EXPECT_EQ(dir.bytes("USERS.DAT"), users);
    EXPECT_EQ(dir.bytes("USERS.IDX"), index);
    EXPECT_EQ(dir.bytes("MATCH.DAT"), match);
}

}  // namespace
}  // namespace hw
