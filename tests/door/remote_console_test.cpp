// The sysop console's screens with the caller on the serial line: what the caller gets
// of a page, a chat and a screen file, and what stays on the sysop's side.
#include <gtest/gtest.h>

#include "platform/pc_keys.h"
#include "tests/rig/door_rig.h"
#include "tests/rig/member_fixture.h"

namespace hw {
namespace {

class RemoteConsole : public ::testing::Test {
protected:
    void logOn(const std::string& graphics = "NG")
    {
        DropFile drop;
        drop.line(1) = "COM1:";
        drop.line(20) = graphics;
        rig.writeDoor({}, drop);
        seedMember(rig);
        rig.expectCaller("Password:").callerSend("SECRET\r").expectCaller("since your last log-on.").callerSend(" ").expectCaller("Command? ");
    }
    void quit() { rig.callerSend("J\r").expectCaller("Returning to Testing BBS."); }
    DoorRig rig;
};

TEST_F(RemoteConsole, ACallersPageRingsTheCallerAndTheCallerCanAbortIt)
{
    logOn();
    rig.callerSend("H\r").expectCaller("Reason For Page: \x03\x03> ").callerSend("hi\r");
    rig.expectCaller("\r\n\r\nPage Ends In 30 Seconds.  [CTRL K] To Abort\r\nPaging Sysop .");
    rig.expectCaller(".\x07.\x07.\x07").callerSend("\x0b").expectCaller("Press [Any Key] To Continue ");
    rig.callerSend("x").expectCaller("Command? ");
    quit();
    EXPECT_EQ(rig.run(), 0);
    // The sysop's prompt to answer stays on the sysop's screen.
    EXPECT_NE(rig.transcript().find("Sam Sysop, Press [Ctrl F10] To Answer Page"), std::string::npos);
    EXPECT_EQ(rig.callerTranscript().find("To Answer Page"), std::string::npos);
}

TEST_F(RemoteConsole, AnAnsweredPageChatsBothWaysInTheirColours)
{
    logOn("GR");
    rig.callerSend("H\r").expectCaller("> ").callerSend("chat?\r").expectCaller("Paging Sysop .");
    rig.key(scan::CtrlF10).expectCaller("Hi, This is Sam Sysop");
    // The caller types in bright white, the sysop in bright green; both see both.
    rig.callerSend("hello there").expectCaller("\x1b[0;1;37mhello there").expect("hello there");
    rig.send(" hi").expectCaller("\x1b[0;1;32m hi").send("\x1b");
    rig.expectCaller("] To Continue").callerSend("x").expectCaller("Command? ");
    quit();
    EXPECT_EQ(rig.run(), 0);
}

TEST_F(RemoteConsole, AScreenFileReachesTheCallerByteForByte)
{
    rig.writeFile("WELCOME", "{\x1b[2JWelcome to the club\r\nline two\r\n");
    rig.writeFile("NEWS", "Nothing new.\r\n");
    DropFile drop;
    drop.line(1) = "COM1:";
    rig.writeDoor({}, drop);
    seedMember(rig);
    rig.expectCaller("Password:").callerSend("SECRET\r").expectCaller("since your last log-on.").callerSend(" ");
    // The marker goes out as a NUL, the clear screen unchanged.
    rig.expectCaller(std::string("\0\x1b[2JWelcome to the club\r\nline two\r\n", 35));
    rig.expectCaller("Press [Any Key]").callerSend("x").expectCaller("Nothing new.\r\n");
    rig.expectCaller("Press [Any Key]").callerSend("x").expectCaller("Command? ");
    quit();
    EXPECT_EQ(rig.run(), 0);
}

}  // namespace
}  // namespace hw
