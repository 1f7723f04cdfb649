// Mail through the built door program in a pseudo-terminal: one call sends, with the
// BBS's utilities played by scripts, and the recipient's call reads.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/e2e/pty_session.h"
#include "tests/mail/mail_fixture.h"

namespace hw {
namespace {

using e2e::PtyOptions;
using e2e::PtySession;

// Each key goes out only once the text it answers is on the screen, so input cannot run ahead of
// the door. A failed ASSERT here returns from this helper alone: the calling test carries on and
// fails at its own next wait.
void pastScreens(PtySession& call)
{
    ASSERT_TRUE(call.waitForScreen("The welcome screen.")) << call.screen().text();
    call.send(" ");
    ASSERT_TRUE(call.waitForScreen("The news screen.")) << call.screen().text();
    call.send(" ");
    ASSERT_TRUE(call.waitForScreen("Command?")) << call.screen().text();
}

TEST(MailProgram, OneCallSendsAndTheRecipientsCallReads)
{
    DoorRig rig;
    seedMember(rig, test::john());
    seedMember(rig, test::mary());
    std::filesystem::create_directories(rig.dir() + "/utils");
    // The scripts stand in for the utilities by their second argument, a file name. The first
    // writes 41 into that file; the second copies the file to "imported" in the rig's directory,
    // which it reaches from its own path ($0), one level above utils.
    for (const auto& [name, body] : {std::pair<std::string, std::string>{"utihigh", "echo 41 > \"$2\"\n"},
                                     {"utiimprt", "cp \"$2\" \"$(dirname \"$0\")/../imported\"\n"}}) {
        const std::string path = rig.dir() + "/utils/" + name;
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before it is made executable and run.
        std::ofstream(path) << "#!/bin/sh\n" << body;
        ::chmod(path.c_str(), 0755);
    }
    // Screens of the sysop's, so that the calls do not wait on the notices of missing ones.
    rig.writeFile("WELCOME", "The welcome screen.\r\n");
    rig.writeFile("NEWS", "The news screen.\r\n");
    ConfigFile config;
    config.line(8) = "utils";
    config.line(9) = ".";
    rig.writeDoor(config, test::dropFor("JOHN SMITH"));
    PtyOptions o;
    o.argv = {HW_DOOR_BINARY, "HEARTWYN.CFG"};
    o.workDir = rig.dir();
    {
        PtySession call(o);
        ASSERT_TRUE(call.waitForScreen("Password:")) << call.screen().text();
        call.send("SECRET\r");
        ASSERT_TRUE(call.waitForScreen("since your last log-on.")) << call.screen().text();
        call.send(" ");
        pastScreens(call);
        call.send("D\r");
        ASSERT_TRUE(call.waitForScreen("Send Message TO:")) << call.screen().text();
        // Typed in lower case on purpose of the lookup: the import file checked below carries the
        // name as MARY JONES.
        call.send("mary jones\r");
        ASSERT_TRUE(call.waitForScreen("45 letters max.")) << call.screen().text();
        call.send("Supper\r");
        ASSERT_TRUE(call.waitForScreen("terminate text entry.")) << call.screen().text();
        // The first return ends the line of text; the second enters an empty line, which ends the
        // entry and brings up the editor's prompt.
        call.send("Friday at eight?\r\r");
        ASSERT_TRUE(call.waitForScreen("Editor Command?")) << call.screen().text();
        call.send("S\r");
        ASSERT_TRUE(call.waitForScreen("Sent!")) << call.screen().text();
        ASSERT_TRUE(call.waitForScreen("Command?")) << call.screen().text();
        call.send("J\r");
        const auto status = call.waitForExit();
        ASSERT_TRUE(status);
        EXPECT_EQ(*status, (e2e::ExitStatus{true, 0, 0}));
    }
    // The 42 is one more than the 41 that the first script reported.
    EXPECT_NE(rig.readFile("imported").find("MARY JONES\r\nTHE HEARTWYNDER\r\nNEW MAIL\r\n42\r\n"), std::string::npos);

    // Only the drop file changes between the calls. The second session reuses the same options and
    // directory, so it finds what the first call stored.
    rig.writeFile("DOOR.SYS", test::dropFor("MARY JONES").text());
    {
        PtySession call(o);
        ASSERT_TRUE(call.waitForScreen("Password:")) << call.screen().text();
        call.send("ROSE\r");
        ASSERT_TRUE(call.waitForScreen("You have 1 new piece of mail in your mailbox!")) << call.screen().text();
        call.send(" ");
        pastScreens(call);
        call.send("C\r");
        ASSERT_TRUE(call.waitForScreen("Friday at eight?")) << call.screen().text();
        EXPECT_TRUE(call.screen().contains("FROM: JOHN SMITH")) << call.screen().text();
        call.send("Q");
        ASSERT_TRUE(call.waitForScreen("Command?")) << call.screen().text();
        call.send("J\r");
        const auto status = call.waitForExit();
        ASSERT_TRUE(status);
        EXPECT_EQ(*status, (e2e::ExitStatus{true, 0, 0}));
    }
    const std::string idx = rig.readFile("MSGS.IDX");
    // Two records of 136 bytes make 272. The size must hold before the next line, since substr
    // throws when its start lies past the end; from 136 + 132 = 268 it takes the last four bytes
    // of the second record.
    ASSERT_EQ(idx.size(), 2u * 136);
    EXPECT_EQ(idx.substr(136 + 132), test::single(1));
}

}  // namespace
}  // namespace hw
