/*
 * Checks how calls are counted in USERS.DAT and logged in USER.LOG by comparing the files' raw
 * bytes after each update. Both updates read the header in record 1, change it and write it back;
 * logging also fills the record whose number follows the header's last. The cases cover a missing
 * file, counters at their limit and headers that no valid record number can follow.
 */
#include "datafiles/member_files.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/failure.h"
#include "test_records.h"

namespace hw {
namespace {

using namespace std::string_literals;
using test::pad;
using test::recordOf;
using test::zeros;

class MemberFilesTest : public ::testing::Test {
protected:
    test::TempDir dir;
    FileLayer files;
};

TEST_F(MemberFilesTest, CountCallOnAMissingFileWritesANewHeaderWithOneCall)
{
    RecordFile usersDat(files, dir.file("USERS.DAT"), kUsersDatLength);
    const UsersHeader h = countCall(usersDat, "07-04-1993");
    EXPECT_EQ(h.totalCalls, 1);
    EXPECT_EQ(dir.bytes("USERS.DAT"),
              pad(" 2", 6) + pad(" 1", 6) + pad(" 0", 6) + pad(" 0", 6) + "07-04-1993" + pad(" 1", 6) + zeros(727));

    countCall(usersDat, "07-05-1993");
    // The 28 characters after the next free number are total calls, member count, reserved text
    // and date: 6 + 6 + 6 + 10.
    EXPECT_EQ(recordOf(dir.bytes("USERS.DAT"), kUsersDatLength, 1).substr(6, 28),
              pad(" 2", 6) + pad(" 0", 6) + pad(" 0", 6) + "07-05-1993");
}

TEST_F(MemberFilesTest, CountCallHoldsTheCountAtTheLargestTheFieldShows)
{
    const std::string rest = "\x01\x02\x03"s + zeros(724);
    // A number is written with a leading blank, so 99999 fills its six characters and 100000 would
    // need seven. The reserved "0" has no such blank here: a header that reformatted it as a
    // number would give " 0" and fail the comparison.
    dir.put("USERS.DAT", pad(" 2", 6) + " 99999" + pad(" 0", 6) + pad("0", 6) + "01-01-1990" + pad(" 1", 6) + rest);
    RecordFile usersDat(files, dir.file("USERS.DAT"), kUsersDatLength);
    EXPECT_EQ(countCall(usersDat, "07-04-1993").totalCalls, 99999);
    // The reserved text stays as it was written, and so do the bytes after the header's fields.
    EXPECT_EQ(dir.bytes("USERS.DAT"),
              pad(" 2", 6) + " 99999" + pad(" 0", 6) + pad("0", 6) + "07-04-1993" + pad(" 1", 6) + rest);
}

TEST_F(MemberFilesTest, AppendCallWritesTheNextRecordAndLeavesWhatItDoesNotOwn)
{
    RecordFile userLog(files, dir.file("USER.LOG"), kUserLogLength);
    // A missing log reads as last 1, the header alone, so the first call goes to record 2.
    EXPECT_EQ(appendCall(userLog, "JOHN SMITH", "Springfield", "07-04-1993", "21:05"), 2);
    const std::string john = pad("JOHN SMITH", 32) + pad("Springfield", 30) + "07-04-1993" + "21:05";
    EXPECT_EQ(dir.bytes("USER.LOG"), "\x02\x00"s + zeros(77) + "\0\0"s + john);

    // Whatever record 3 held before stays in the two bytes the log does not use there.
    userLog.write(3, "\xAA\xBB" + std::string(77, 'x'));
    EXPECT_EQ(appendCall(userLog, "MARY", "", "07-05-1993", "09:00"), 3);
    EXPECT_EQ(dir.bytes("USER.LOG"), "\x03\x00"s + zeros(77) + "\0\0"s + john + "\xAA\xBB" + pad("MARY", 62) +
                                         "07-05-1993" + "09:00");
}

TEST_F(MemberFilesTest, AppendCallAtTheLastRecordNumberOverwritesTheLastRecord)
{
    RecordFile userLog(files, dir.file("USER.LOG"), kUserLogLength);
    userLog.write(1, "\xFF\x7F"s);  // 32767
    // The last number is a signed 16-bit value, so 32767 has no successor and each further call
    // lands in that same record.
    EXPECT_EQ(appendCall(userLog, "FIRST", "A", "07-04-1993", "10:00"), 32767);
    EXPECT_EQ(appendCall(userLog, "SECOND", "B", "07-04-1993", "10:01"), 32767);
    EXPECT_EQ(readCallerLog(userLog, 1).last, 32767);
    EXPECT_EQ(readCallerLog(userLog, 32767).name, "SECOND");
    EXPECT_EQ(userLog.recordCount(), 32767);
}

TEST_F(MemberFilesTest, AppendCallAfterADamagedHeaderWritesNothing)
{
    // The third byte of the first header matters: a header of nothing but zero bytes would read as
    // a new file with last 1. Last 0 would make the next record 1, the header itself; FB FF is
    // 0xFFFB, which is -5 in 16 bits.
    const std::string damaged[] = {"\x00\x00\x01"s, "\xFB\xFF"s};  // last 0, last -5
    for (const std::string& top : damaged) {
        dir.put("USER.LOG", top);
        RecordFile userLog(files, dir.file("USER.LOG"), kUserLogLength);
        try {
            appendCall(userLog, "JOHN", "X", "07-04-1993", "10:00");
            ADD_FAILURE();
        } catch (const Failure& f) {
            EXPECT_EQ(f.code, static_cast<int>(ErrorCode::BadRecordNumber));
            EXPECT_TRUE(f.file.ends_with("USER.LOG"));
        }
        EXPECT_EQ(dir.bytes("USER.LOG"), top);
    }
}

}  // namespace
}  // namespace hw
