/*
 * Checks the fixed-width records of the member files without touching a disk: bytes laid out by
 * hand are decoded, perhaps changed, and encoded again. For USERS.IDX, MATCH.DAT and USER.LOG the
 * record number given to decode decides whether the bytes are a header (number 1) or an entry,
 * since both kinds share the same space. Encode must give back unchanged the bytes that the chosen
 * kind does not own. The last tests cover names: deletion marks, the form a name is stored in, and
 * the two ways of comparing a field with a key.
 */
#include "datafiles/member_records.h"

#include <gtest/gtest.h>

#include <string>

#include "test_records.h"

namespace hw {
namespace {

using namespace std::string_literals;
using test::pad;
using test::zeros;

// Bytes that no field of the layouts produces, to see which bytes an encode touches.
std::string junk(std::size_t n)
{
    // The values run from 0x80 to 0xE0, so none is a digit, a blank or a zero byte. They repeat
    // only after 97 bytes, so a tail written back a few places off does not compare equal.
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>(0x80 + i % 97));
    return s;
}

TEST(NeverWrittenHeader, ReadsAsTheHeaderOfANewFile)
{
    // Next free 2 and highest 1 say that record 1, the header, is the only one in use. The first
    // member therefore goes to record 2.
    const UsersHeader users = UsersHeader::decode(zeros(kUsersDatLength));
    EXPECT_EQ(users.nextFree, 2);
    EXPECT_EQ(users.totalCalls, 0);
    EXPECT_EQ(users.memberCount, 0);
    EXPECT_EQ(users.highestRec, 1);
    // Encoding does not give the zeros back: the numbers are written out as text and the date
    // becomes ten blanks. Only the 727 bytes after the fields stay zero.
    EXPECT_EQ(users.encode(), " 2     0     0     0    " + pad("", 10) + " 1    " + zeros(727));

    EXPECT_EQ(NameIndexRecord::decode(zeros(kUsersIdxLength), 1).highest, 1);
    EXPECT_EQ(MatchRecord::decode(zeros(kMatchDatLength), 1).last, 1);
    EXPECT_EQ(CallerLogRecord::decode(zeros(kUserLogLength), 1).last, 1);
    // Only the header stands for a new file: a zero member record is a record never written.
    EXPECT_EQ(NameIndexRecord::decode(zeros(kUsersIdxLength), 2).recNo, 0);
    // Zero bytes are not trimmed as blanks are, so the name comes back as 32 of them and not as an
    // empty string.
    EXPECT_EQ(CallerLogRecord::decode(zeros(kUserLogLength), 2).name, zeros(32));
    // A header that was written is taken as it reads, however odd.
    EXPECT_EQ(CallerLogRecord::decode("\0\0\x01"s, 1).last, 0);
}

TEST(UsersHeaderRecord, ChangesOnlyItsFields)
{
    // The fields take 6 + 6 + 6 + 6 + 10 + 6 = 40 bytes, and 727 more complete the record of 767.
    // The reserved field holds letters here to show that it is carried as text and not read as a
    // number.
    const std::string record = " 5     12    3    xyz   07-04-1993 4    " + junk(727);
    UsersHeader h = UsersHeader::decode(record);
    EXPECT_EQ(h.nextFree, 5);
    EXPECT_EQ(h.totalCalls, 12);
    EXPECT_EQ(h.memberCount, 3);
    EXPECT_EQ(h.reserved, "xyz");
    EXPECT_EQ(h.updated, "07-04-1993");
    EXPECT_EQ(h.highestRec, 4);
    // One more than the field can show, so encode writes 99999.
    h.totalCalls = 100000;
    h.updated = "12-31-1999";
    EXPECT_EQ(h.encode(), " 5     99999 3    xyz   12-31-1999 4    " + junk(727));
}

TEST(MemberRecordBytes, DecodeAndEncodeGiveBackTheRecord)
{
    std::string bio;
    for (int i = 1; i <= 8; ++i) bio += pad("line " + std::to_string(i), 75);
    const std::string answers = "ABCDE" + std::string(70, '.');
    // The widths are 32 + 30 + 12 + 10 + 5 + 75 + 3 + 600 = 767, the bio being eight lines of 75.
    const std::string record = pad("JOHN SMITH", 32) + pad(" Springfield", 30) + pad("SECRET", 12) +
                               "07-04-1993" + "21:05" + answers + "0  " + bio;
    ASSERT_EQ(record.size(), static_cast<std::size_t>(kUsersDatLength));

    // Decode drops the blanks at the end of a field and encode pads them back, which is why the
    // round trip is exact. Blanks in front belong to the value, as the city shows.
    const MemberRecord m = MemberRecord::decode(record);
    EXPECT_EQ(m.name, "JOHN SMITH");
    EXPECT_EQ(m.city, " Springfield");
    EXPECT_EQ(m.password, "SECRET");
    EXPECT_EQ(m.lastDate, "07-04-1993");
    EXPECT_EQ(m.lastTime, "21:05");
    EXPECT_EQ(m.answers, answers);
    EXPECT_EQ(m.readCount, "0");
    EXPECT_EQ(m.bio[7], "line 8");
    EXPECT_EQ(m.encode(), record);

    // Whatever a record holds, zero bytes of one never written included, comes back as read.
    const std::string odd = junk(100) + zeros(300) + std::string(367, ' ');
    EXPECT_EQ(MemberRecord::decode(odd).encode(), odd);
}

TEST(NameIndexRecordBytes, KeepsTheBytesItDoesNotOwn)
{
    // The s suffix is needed where a literal holds a zero byte: without it the string would end
    // there and the entry would be one byte short of its 36.
    NameIndexRecord entry = NameIndexRecord::decode("\xAB\xCD" + pad("OLD", 32) + "\x07\x00"s, 7);
    entry.name = "NEW NAME";
    // 300 is 0x012C and is stored low byte first, as 2C 01.
    entry.recNo = 300;
    EXPECT_EQ(entry.encode(), "\xAB\xCD" + pad("NEW NAME", 32) + "\x2C\x01"s);

    NameIndexRecord top = NameIndexRecord::decode("\x04\x00"s + junk(34), 1);
    EXPECT_EQ(top.highest, 4);
    top.highest = 5;
    EXPECT_EQ(top.encode(), "\x05\x00"s + junk(34));
}

TEST(MatchRecordBytes, HeaderAndMemberShareTheFirstBytes)
{
    // The header's number lies in the first six bytes of what is the name in a member's record, so
    // reading with the wrong record number would take one for the other.
    MatchRecord top = MatchRecord::decode(" 4    " + junk(251), 1);
    EXPECT_EQ(top.last, 4);
    top.last = 5;
    EXPECT_EQ(top.encode(), " 5    " + junk(251));

    // Five slots are spelled out and the loop adds numbers 6 to 75, which makes 75 slots of three
    // characters, 225 bytes after the name.
    std::string slots = "..." "..." "..." "AB " "   ";
    for (int i = 6; i <= 75; ++i) slots += "C  ";
    const std::string record = pad("MARY JONES", 32) + slots;
    const MatchRecord m = MatchRecord::decode(record, 2);
    EXPECT_EQ(m.name, "MARY JONES");
    EXPECT_EQ(m.answers[0], "...");
    EXPECT_EQ(m.answers[3], "AB");
    EXPECT_EQ(m.answers[4], "");
    EXPECT_EQ(m.answers[74], "C");
    EXPECT_EQ(m.encode(), record);
}

TEST(CallerLogRecordBytes, KeepsTheBytesItDoesNotOwn)
{
    // In a call's record the first two bytes are unused and must survive; in record 1 the same two
    // bytes hold the last record number.
    CallerLogRecord call = CallerLogRecord::decode("\x11\x22" + junk(77), 3);
    call.name = "JOHN SMITH";
    call.city = "Springfield";
    call.date = "07-04-1993";
    call.time = "21:05";
    EXPECT_EQ(call.encode(), "\x11\x22" + pad("JOHN SMITH", 32) + pad("Springfield", 30) + "07-04-1993" + "21:05");

    CallerLogRecord top = CallerLogRecord::decode("\x02\x00"s + junk(77), 1);
    top.last = 3;
    EXPECT_EQ(top.encode(), "\x03\x00"s + junk(77));
}

TEST(MemberNames, DeletedMarksAndFreeList)
{
    // The link is read from its place whether or not a deletion mark stands before it, so
    // "*deleted* 5" still gives 5. With nothing at character 11, as in "JOHN SMITH", it is 0. The
    // marks themselves are compared with regard to case.
    const struct {
        std::string field;
        bool deleted;
        bool deletedForAllocation;
        long link;
    } cases[] = {
        {"*DELETED* 5", true, true, 5},
        {"*DELETED* 12        99", true, true, 12},  // only characters 11 to 20
        {"*DELETED*", true, true, 0},
        {"*DELETED-  9", false, true, 9},          // the allocation tests eight characters
        {"*deleted* 5", false, false, 5},
        {"JOHN SMITH", false, false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isDeletedName(c.field), c.deleted) << c.field;
        EXPECT_EQ(isDeletedForAllocation(c.field), c.deletedForAllocation) << c.field;
        EXPECT_EQ(freeListLink(c.field), c.link) << c.field;
    }
}

TEST(MemberNames, KeyIsTheStoredForm)
{
    const std::string longName = "Bartholomew Featherstonehaugh-Cholmondeley";
    const std::pair<std::string, std::string> cases[] = {
        {"John Smith", "JOHN SMITH"},
        {"mary jones ", "MARY JONES"},
        {"Jos\x82 M\x81ller", "JOS\x82 M\x81LLER"},  // code page 437 letters stay as they are
        {longName, "BARTHOLOMEW FEATHERSTONEHAUGH-CH"},
        {pad("Ann Lee", 32) + "Xyz", "ANN LEE"},     // cut at 32, then the blanks go
    };
    for (const auto& [display, key] : cases) EXPECT_EQ(memberKey(display), key) << display;

    // A name longer than the field can still be found because the key is cut to the same 32
    // characters. The whole name must agree, not just its beginning, and a deleted entry does not
    // match even its own text.
    EXPECT_TRUE(nameMatches(pad(memberKey(longName), 32), memberKey(longName)));
    EXPECT_FALSE(nameMatches("JOHN SMITHSON", "JOHN SMITH"));
    EXPECT_FALSE(nameMatches("*DELETED* 5", "*DELETED* 5"));
}

// The index scan's key says of every field what nameMatches says, the fields that trim to
// the key and those that almost do among them.
TEST(MemberNames, ScanKeyAgreesWithNameMatches)
{
    // Only agreement is tested here, not which answer is right, so a change to the matching rule
    // has to be made in both places. The keys include one of 33 characters, longer than any field,
    // and the fields include short ones and one filled up with zero bytes.
    const std::string keys[] = {"JOHN SMITH", "JOHN", "", "JOHN SMITH ", "*DELETED* 5", pad("A", 32) + "B",
                                std::string(32, 'X')};
    const std::string fields[] = {pad("JOHN SMITH", 32), pad("JOHN", 32), pad("", 32), pad("JOHN SMITHSON", 32),
                                  pad(" JOHN SMITH", 32), pad("JOHN SMITH", 31) + "X", "JOHN SMITH" + std::string(22, '\0'),
                                  pad("*DELETED* 5", 32), std::string(32, 'X'), "JOHN SMITH", "JOHN SMITH  ", "JOHN"};
    for (const std::string& key : keys)
        for (const std::string& field : fields)
            EXPECT_EQ(NameKey(key).heldBy(field), nameMatches(field, key)) << "'" << key << "' in '" << field << "'";
}

}  // namespace
}  // namespace hw
