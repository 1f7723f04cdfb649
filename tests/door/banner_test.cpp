/*
 * These tests check the door's opening banner, from the frame rows down to the line that tells
 * members and calls. A script of expected text and sent keys is queued on the rig first, and
 * nothing happens until run() plays it. Answering N at the join prompt is what ends each scripted
 * call. The centring of the BBS name is also checked directly through bbsNameLine.
 */
#include <gtest/gtest.h>

#include "door/banner.h"
#include "tests/rig/member_fixture.h"
#include "tests/rig/door_rig.h"

namespace hw {
namespace {

TEST(Banner, PlainFormRowByRow)
{
    DoorRig rig;
    rig.writeDoor();
    rig.expect("You are caller number");
    rig.expectRow(1, "Logged on: 12-20-2026 at 21:07");
    rig.expectRow(2, std::string(80, '\xc4'));
    rig.expectRow(3, "\xc4\xc4\xc4 " + std::string(71, '\xfe') + " \xc4\xc4\xc4\xc4");
    rig.expectRow(4, "\xc4\xc4\xc4 \xfe\x03\x03   W E L C O M E   T O   T H E   H E A R T W Y N D E R   v2.2    "
                     "\x03\x03\xfe \xc4\xc4\xc4\xc4");
    rig.expectRow(6, "  " + std::string(76, '\xc4'));
    rig.expectRow(9, std::string(13, ' ') + std::string(54, '\xc4'));
    rig.expectRow(10, std::string(23, ' ') + "Brought To You By Another Fine BBS");
    rig.expectRow(12, std::string(20 + 15, ' ') + "Testing BBS");
    rig.expect("Couldn't find").send(" ").expect("Continue? ").send("N\r");
    rig.run();
}

// The name is centred in a field of 40 that starts after 20 blanks, and an odd blank goes to the
// left: nine characters get 16 before and 15 after. A name longer than 40 is cut to 40.
TEST(Banner, TheBbsNameIsCentredInForty)
{
    EXPECT_EQ(bbsNameLine("0123456789"), std::string(35, ' ') + "0123456789" + std::string(15, ' '));
    EXPECT_EQ(bbsNameLine("012345678"), std::string(36, ' ') + "012345678" + std::string(15, ' '));
    EXPECT_EQ(bbsNameLine(std::string(45, 'x')), std::string(20, ' ') + std::string(40, 'x'));
}

TEST(Banner, TheCountLineCarriesMembersAndCallsWithoutBlanks)
{
    DoorRig rig;
    rig.writeDoor();
    // A header of 57 members and 122 calls: this call is number 123.
    std::string header = " 59    122    57     0    12-19-2026 58    ";
    // USERS.DAT is read in records of 767 bytes, so the header is filled with blanks to a whole
    // record.
    header.resize(767, ' ');
    rig.writeFile("USERS.DAT", header);
    rig.expect("<\x03\x03> 57 Members in the data base! <\x03\x03> You are caller number 123.\r\n\r\n");
    rig.expect("Couldn't find").send(" ").expect("Continue? ").send("N\r");
    rig.run();
}

}  // namespace
}  // namespace hw
