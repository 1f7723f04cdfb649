/*
 * Follows a member from the password to the menu and checks the welcome line and the WELCOME and
 * NEWS files shown on the way. The fixture's helpers only add steps to the rig's script, so a test
 * must call them in the order of the screens, logOn, pastMailCheck, quit, and call run() last.
 */
#include <gtest/gtest.h>

#include "tests/rig/member_fixture.h"
#include "tests/rig/door_rig.h"

namespace hw {
namespace {

const char* kPressKey = "Press [Any Key] To Continue ";

class Welcome : public ::testing::Test {
protected:
    void logOn(bool ansi = false, const TestMember& member = {})
    {
        DropFile drop;
        if (ansi) drop.line(20) = "GR";
        rig.writeDoor({}, drop);
        seedMember(rig, member);
        rig.expect("Password").send("SECRET\r");
    }
    // The mail check's report waits for a key.
    void pastMailCheck() { rig.expect("since your last log-on.").send(" "); }
    void quit() { rig.expect("Command? ").send("J\r").expect("Returning to Testing BBS."); }
    DoorRig rig;
};

TEST_F(Welcome, TheWelcomeLineFollowsTheHeaderBarWithTheLastCall)
{
    logOn();
    rig.expect("Welcome John.  You last called on 11-30-2026 at 19:45.");
    pastMailCheck();
    quit();
    EXPECT_EQ(rig.run(), 0);
    // The bar must stand directly above the welcome line, with a single line end between them.
    EXPECT_NE(rig.transcript().find(std::string(74, '\xc4') + "\r\nWelcome John.  You last"), std::string::npos);
}

// A returning member's record speaks for the last call, even when it holds blanks
// there (a record written by hand, or by an older program).
TEST_F(Welcome, AReturningMemberWithABlankLastCallSeesTheBlankFields)
{
    TestMember member;
    member.record.lastDate = "";
    member.record.lastTime = "";
    logOn(false, member);
    rig.expect("Welcome John.  You last called on  at .");
    pastMailCheck();
    quit();
    EXPECT_EQ(rig.run(), 0);
}

TEST_F(Welcome, MissingFilesAreReportedAndTheCallGoesOn)
{
    logOn();
    rig.expect("Welcome John.");
    pastMailCheck();
    rig.expect("WELCOME not found.  Please Notify the SysOp.");
    rig.expect("NEWS not found.  Please Notify the SysOp.");
    quit();
    EXPECT_EQ(rig.run(), 0);
    const std::string& t = rig.transcript();
    // Searched from the first report on, because only what follows it matters: a missing file must
    // not wait for a key.
    EXPECT_EQ(t.find(kPressKey, t.find("WELCOME not found")), std::string::npos);
}

TEST_F(Welcome, BothFilesShownEachWithAKeyPress)
{
    rig.writeFile("WELCOME", "Hello, members!\r\n");
    rig.writeFile("NEWS", "{Nothing new.\r\n");
    logOn();
    rig.expect("Welcome John.");
    pastMailCheck();
    rig.expect("Hello, members!\r\n").expect(kPressKey).send("x");
    // The opening brace in NEWS goes out as a NUL byte. It is built as a string of length 1
    // because a plain literal would end at the NUL.
    rig.expect(std::string(1, '\0') + "Nothing new.\r\n").expect(kPressKey).send("x");
    quit();
    EXPECT_EQ(rig.run(), 0);
    EXPECT_EQ(rig.transcript().find("not found"), std::string::npos);
}

TEST_F(Welcome, AnAnsiCallerGetsTheGraphicsTwinButOnlyWhenThePlainFileIsThere)
{
    rig.writeFile("WELCOME", "plain welcome\r\n");
    rig.writeFile("WELCOMEG", "ansi welcome\r\n");
    // NEWSG stands without a NEWS beside it, so it must be reported as missing even though the
    // graphics file exists.
    rig.writeFile("NEWSG", "ansi news\r\n");
    logOn(true);
    pastMailCheck();
    rig.expect("ansi welcome\r\n").expect("Any Key\x1b[33m] To Continue").send("x");
    // The name and the rest of the message are awaited separately, so codes sent between them do
    // no harm.
    rig.expect("NEWS");
    rig.expect(" not found.  Please Notify the SysOp.");
    quit();
    EXPECT_EQ(rig.run(), 0);
    EXPECT_EQ(rig.transcript().find("plain welcome"), std::string::npos);
    EXPECT_EQ(rig.transcript().find("ansi news"), std::string::npos);
}

}  // namespace
}  // namespace hw
