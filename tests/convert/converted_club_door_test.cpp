// The door on a club just converted: a member logs on with the old password, finds the
// last call the old files held and is asked for the biography the old files did not have.
#include <gtest/gtest.h>

#include "convert/run_convert.h"
#include "tests/convert/old_club_fixture.h"
#include "tests/rig/door_rig.h"

namespace hw::test {
namespace {

TEST(ConvertedClub, AMemberLogsOnAndIsAskedForABio)
{
    DoorRig rig;
    const OldClubFiles club;
    rig.writeFile("USERS.DAT", club.usersDat());
    rig.writeFile("MSGS.DAT", club.msgsDat());
    rig.writeFile("MSGS.IDX", club.msgsIdx());
    RecordingConsole console;
    StepClock clock;
    ConvertContext c{console, clock, rig.files(), rig.dir()};
    ASSERT_EQ(runConvert(c).code, ConvertExit::Done);

    rig.writeDoor();
    rig.expect("Password:").send("SECRET\r").expect("Welcome John.  You last called on 12-20-2026 at 21:07.");
    // The old files' mail and profile views reach the member.
    rig.expect("You have 1 piece of saved mail in your mailbox.").expect("Sorry, you don't have any new mail today!");
    rig.expect("Your Heartwynder Profile has been read 3 times since your last log-on.").send(" ");
    rig.expect("You have not yet filled out a Bio for yourself!").expect("Press [Any Key]").send(" ");
    rig.expect(" 1> ").send("\r").expect("Editor Command? ").send("Q").expect("Command? ").send("J\r");
    EXPECT_EQ(rig.run(), 0);
    // The call counted in the header the old file had.
    EXPECT_EQ(rig.readFile("USERS.DAT").substr(6, 6), pad(" 1235", 6));
}

}  // namespace
}  // namespace hw::test
