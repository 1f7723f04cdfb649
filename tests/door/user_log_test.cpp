/*
 * Checks the door's display of recent calls against a USER.LOG built byte by byte. fill() writes
 * the log, logs a member on, which adds the newest record, and opens the display; a test then
 * queues the rest of the script and runs it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "datafiles/member_files.h"
#include "tests/rig/member_fixture.h"
#include "tests/rig/door_rig.h"

namespace hw {
namespace {

// USER.LOG holding calls 2..last named CALLER n, and a member at the menu.
class UserLogDisplay : public ::testing::Test {
protected:
    void fill(int last, const std::string& city = "Anytown")
    {
        std::string log(79, '\0');
        // The count, last - 1, is stored low byte first: 203 becomes CB 00. The header is as long
        // as a record, so the calls start at record 2.
        log[0] = static_cast<char>((last - 1) & 0xFF);
        log[1] = static_cast<char>((last - 1) >> 8);
        for (int n = 2; n < last; ++n) {
            // 2 + 32 + 30 + 10 + 5 makes the 79 bytes of a record.
            std::string r = std::string(2, '\0') + pad("CALLER " + std::to_string(n), 32) + pad(city, 30) +
                            "12-19-2026" + "10:00";
            log += r;
        }
        rig.writeFile("USER.LOG", log);
        rig.writeDoor();
        seedMember(rig);
        // The member's own log-on becomes record `last`.
        rig.expect("Password:").send("SECRET\r").expect("since your last log-on.").send(" ").expect("Command? ").send("E\r").expect("UserLog Display");
        rig.expect("Last Date & Time On\r\n");
    }
    // Needs a text no longer than n, since the unsigned difference would wrap round.
    static std::string pad(std::string s, std::size_t n) { return s.append(n - s.size(), ' '); }
    DoorRig rig;
};

TEST_F(UserLogDisplay, AFreshLogShowsTheHeadingAndTheCallJustMade)
{
    fill(2);
    rig.expect("JOHN SMITH").expect("Press [Any Key]").send(" ").send("J\r");
    EXPECT_EQ(rig.run(), 0);
}

TEST_F(UserLogDisplay, ShowsTwelveAPageNewestFirst)
{
    fill(30);
    // Records 30 down to 19 make the twelve.
    rig.expect("JOHN SMITH").expect("CALLER 29").expect("CALLER 19").expect("MORE? (Y)es  (N)o ");
    rig.expectRow(21, "CALLER 19");
    rig.send("Y").expect("CALLER 18").expectRow(10, "CALLER 18");
    rig.send("n").expect("Command? ").send("J\r");
    EXPECT_EQ(rig.run(), 0);
    const std::string& t = rig.transcript();
    // Searched from the display's heading on, so that a prompt during the log-on does not count.
    EXPECT_EQ(t.find("Press [Any Key]", t.find("UserLog Display")), std::string::npos);
}

TEST_F(UserLogDisplay, ShowsAtMostTheLast201Calls)
{
    fill(204);  // the member's call is record 204: 204 down to 4
    // 201 calls fill 16 pages of twelve and leave nine for the last.
    for (int page = 0; page < 16; ++page) rig.expect("MORE?").send("\r");
    // The blank after the number keeps CALLER 40 from matching.
    rig.expect("CALLER 4 ").expect("Press [Any Key]").send(" ").send("J\r");
    EXPECT_EQ(rig.run(), 0);
    EXPECT_EQ(rig.transcript().find("CALLER 3 "), std::string::npos);
}

TEST_F(UserLogDisplay, TheCityIsCutTo29)
{
    // Exactly 30 characters, so only the exclamation mark is lost.
    fill(3, "A City Name Of Thirty Letters!");
    rig.expect("A City Name Of Thirty Letters12-19-2026  10:00").expect("Press").send(" ").send("J\r");
    EXPECT_EQ(rig.run(), 0);
}

}  // namespace
}  // namespace hw
