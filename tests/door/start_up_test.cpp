/*
 * Runs the whole door from its configuration (HEARTWYN.CFG) and drop file (DOOR.SYS) to the end of
 * the call, and checks what the caller, the sysop and the log are told. A test first writes its
 * files, then queues in the rig the texts to wait for and the keys to send, and only then calls
 * run(), which plays that script. The exit code tells the endings apart: 1 for a start-up stop, 3
 * for an error met while reading the files, 0 for a call that ended in the ordinary way. Time is
 * measured on the rig's clock.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "door/run_door.h"
#include "screenkit/door_context.h"
#include "tests/rig/member_fixture.h"
#include "tests/rig/door_rig.h"
#include "tests/support/case_names.h"

namespace hw {
namespace {

class StartUp : public ::testing::Test {
protected:
    DoorRig rig;
};

TEST_F(StartUp, WithoutAConfigurationThePathIsAskedForAndNothingIsRead)
{
    // Read before the run, so that the pause after the message, at least three seconds, can be
    // measured.
    const long long before = rig.clock().millis();
    EXPECT_EQ(rig.run(""), 1);
    EXPECT_EQ(rig.transcript(), "Configuration File Not Specified.    \r\n\r\n\r\n");
    EXPECT_GE(rig.clock().millis() - before, 3000);
    EXPECT_FALSE(rig.fileExists("USERS.DAT"));
    EXPECT_EQ(rig.sysopNotes(), std::vector<std::string>{});
    EXPECT_EQ(rig.callLine(), "node ?, caller ?, ?, 0 min, start-up stop: Configuration File Not Specified. (Try "
                              "'heartwynder --help'), exit 1");
}

TEST_F(StartUp, AMissingConfigurationIsNamedAsTypedAndTheFarewellHasNoBbsName)
{
    rig.expect("Cfg/Missing.CFG not found.  Please Notify the SysOp.").expect("Returning to .\r\n");
    EXPECT_EQ(rig.run("Cfg/Missing.CFG"), 1);
    EXPECT_EQ(rig.callLine(), "node ?, caller ?, ?, 0 min, start-up stop: the configuration file " + rig.dir() +
                                  "/Cfg/Missing.CFG: No such file or directory, exit 1");
}

TEST_F(StartUp, AConfigurationOfFourLinesStartsTheDoorThenFails)
{
    // text(4) leaves the file without its fifth line, and reading that line raises error 62. The
    // drop file is whole, so the error can only come from the configuration.
    rig.writeFile("HEARTWYN.CFG", ConfigFile().text(4));
    rig.writeFile("DOOR.SYS", DropFile().text());
    rig.expect("\r\n\r\nError in Module DORLINK. Error # =  62\r\n\r\n");
    const long long before = rig.clock().millis();
    EXPECT_EQ(rig.run(), 3);
    EXPECT_GE(rig.clock().millis() - before, 5000);
}

// Whether anybody watches the console or not: the sysop finds the reason in the log.
TEST_F(StartUp, ErrorsAlsoGoToStandardError)
{
    rig.writeFile("HEARTWYN.CFG", ConfigFile().text(4));
    rig.writeFile("DOOR.SYS", DropFile().text());
    // Both passes use the same rig and files, so the log line must not depend on the console being
    // watched.
    for (bool headless : {false, true}) {
        rig.setHeadless(headless);
        EXPECT_EQ(rig.run(), 3);
        EXPECT_EQ(rig.callLine(), "node 1, caller JOHN SMITH, local, 0 min, error 62: reading line 5 of HEARTWYN.CFG: "
                                  "Input past end of file, exit 3");
    }
}

TEST_F(StartUp, AMissingDropFileStopsTheDoor)
{
    rig.writeFile("HEARTWYN.CFG", ConfigFile().text());
    rig.expect("\r\n\r\nCould Not Read DOOR.SYS\r\n");
    EXPECT_EQ(rig.run(), 1);
    EXPECT_EQ(rig.callLine(), "node ?, caller ?, ?, 0 min, start-up stop: Could Not Read DOOR.SYS: " + rig.dir() +
                                  "/DOOR.SYS: No such file or directory (DOOR.SYS in the directory of line 1 of "
                                  "HEARTWYN.CFG), exit 1");
}

TEST_F(StartUp, TheDropFileIsFoundWithoutRegardToCase)
{
    // A drive letter is dropped and backslashes stand for slashes.
    ConfigFile config;
    // A rig directory of /tmp/x gives C:\tmp\x\Node1 here, once the loop has turned the slashes
    // round.
    config.line(1) = "C:" + rig.dir() + "/Node1";
    for (char& c : config.line(1))
        if (c == '/') c = '\\';
    rig.writeFile("HEARTWYN.CFG", config.text());
    // The directory and the file are in small letters while the configuration says Node1 and the
    // door looks for DOOR.SYS, so each of the two names has to be matched without regard to case.
    std::filesystem::create_directory(rig.dir() + "/node1");
    rig.writeFile("node1/door.sys", DropFile().text());
    // No member was seeded, so the caller is not found, and N at the question ends the call with
    // code 0. Other tests here use the same short way out.
    rig.expect("Couldn't find 'em!").send(" ").expect("Continue? ").send("N\r");
    EXPECT_EQ(rig.run(), 0);
}

// A line the sysop named (--line, HEARTWYNDER_LINE) for a call DOOR.SYS makes local is
// not opened, and the sysop is told why.
TEST_F(StartUp, ALineNamedForALocalCallIsNotUsedAndTheSysopIsTold)
{
    rig.writeDoor();
    seedMember(rig);
    rig.expect("Password:").send("SECRET\r").expect("since your last log-on.").send(" ").expect("Command? ").send("J\r");
    // The line has to be set after the DoorContext exists and before runDoor starts, so the test
    // builds the context itself instead of calling rig.run().
    const int code = rig.runProgram([](Platform& platform) {
        DoorContext door(platform);
        door.kit.chosenLine = "listen:127.0.0.1:0";
        return runDoor(door, "HEARTWYN.CFG");
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(rig.fittedPort().comNumber, 0);
    EXPECT_EQ(rig.sysopNotes(), std::vector<std::string>{"heartwynder: DOOR.SYS line 1 is COM0:, which makes the call "
                                                         "local: the line listen:127.0.0.1:0 is not used"});
}

TEST_F(StartUp, TheBbsNameLosesItsOuterBlanks)
{
    ConfigFile config;
    // Only the outer blanks go: the one inside "Night Owl" must still be there in the farewell.
    config.line(2) = "   Night Owl   ";
    rig.writeDoor(config);
    rig.expect("Couldn't find").send(" ").expect("Continue? ").send("N\r").expect("Returning to Night Owl.\r\n");
    EXPECT_EQ(rig.run(), 0);
}

// One line of DOOR.SYS replaced by a bad value, and the text the caller must then see. The member
// what only names the test case.
struct BadDropFile {
    const char* what;
    int line;
    const char* value;
    const char* shown;
};

class DropFileNumbers : public ::testing::TestWithParam<BadDropFile> {};

// Numbers too large for their field end the call through the error handler; text where
// a number belongs reads as 0.
TEST_P(DropFileNumbers, AreCheckedOrReadAsZero)
{
    const BadDropFile& c = GetParam();
    DoorRig rig;
    DropFile drop;
    drop.line(c.line) = c.value;
    rig.writeDoor({}, drop);
    rig.expect(c.shown);
    // Wrapped in a std::string because comparing two char pointers would compare addresses. Only
    // the case that gets as far as the log-on needs keys to end its call; the others end by
    // themselves.
    if (std::string(c.shown) == "Couldn't find") rig.send(" ").expect("Continue? ").send("N\r");
    rig.run();
}

INSTANTIATE_TEST_SUITE_P(Cases, DropFileNumbers,
                         ::testing::Values(BadDropFile{"overflow", 19, "99999", "Error # =  6\r\n"},
                                           BadDropFile{"text", 19, "plenty", "Your Time Has Expired!"},
                                           BadDropFile{"node text", 4, "two", "Couldn't find"},
                                           BadDropFile{"rate overflow", 2, "1E12", "Error # =  6\r\n"}),
                         test::namedBy(&BadDropFile::what));

// Numbers the door only shows on the status lines do not stop a call: one that does not
// fit its field is shown as the nearest value it holds, and the sysop is told.
TEST_F(StartUp, ShownDropFileNumbersThatDoNotFitAreHeldToTheirFields)
{
    DropFile drop;
    // Each value lies beyond its own field: 40000 is held to 32767, the next two to the ends of
    // the 32-bit range, and 1E400, too large even for a double, to 2147483647.
    drop.line(15) = "40000";
    drop.line(16) = "99999999999";
    drop.line(28) = "-3000000000";
    drop.line(29) = "1E400";
    rig.writeDoor({}, drop);
    rig.expect("Couldn't find")
        .expectRow(25, " 12-01-2026  TO = 2147483647    Level = 32767    U =-2147483648    D =")
        .send(" ")
        .expect("Continue? ")
        .send("N\r");
    // Filled by the run, so that the session can still be looked at after the call has ended.
    std::unique_ptr<DoorContext> call;
    EXPECT_EQ(rig.run("HEARTWYN.CFG", call), 0);
    EXPECT_EQ(call->kit.session.downloads, 2147483647);
    const std::string prefix = "heartwynder: DOOR.SYS line ";
    EXPECT_EQ(rig.sysopNotes(), (std::vector<std::string>{
                                    prefix + "15 (security level) is 40000, beyond what the field holds: shown as 32767",
                                    prefix + "16 (times on) is 99999999999, beyond what the field holds: shown as 2147483647",
                                    prefix + "28 (uploads) is -3000000000, beyond what the field holds: shown as -2147483648",
                                    prefix + "29 (downloads) is 1E400, beyond what the field holds: shown as 2147483647"}));
}

TEST_F(StartUp, ADropFileOf34LinesIsRefusedAnd35Accepted)
{
    // One rig serves two runs. The configuration stays, DOOR.SYS is written again, and each run
    // gets its own script beforehand. The 35th line is the last one the door needs: with 34 it
    // reads past the end, error 62.
    rig.writeFile("HEARTWYN.CFG", ConfigFile().text());
    rig.writeFile("DOOR.SYS", DropFile().text(34));
    rig.expect("Error # =  62");
    EXPECT_EQ(rig.run(), 3);

    rig.writeFile("DOOR.SYS", DropFile().text(35));
    rig.expect("Couldn't find").send(" ").expect("Continue? ").send("N\r");
    EXPECT_EQ(rig.run(), 0);
}

TEST_F(StartUp, LineFeedOnlyFilesAreRead)
{
    std::string config = ConfigFile().text(), drop = DropFile().text();
    // The loop goes over pointers so that the two strings themselves are changed. Each search
    // starts again from the front and removes one carriage return, until no pair is left:
    // "A\r\nB\r\n" becomes "A\nB\n".
    for (std::string* s : {&config, &drop})
        for (std::size_t at; (at = s->find("\r\n")) != std::string::npos;) s->erase(at, 1);
    rig.writeFile("HEARTWYN.CFG", config);
    rig.writeFile("DOOR.SYS", drop);
    rig.expect("Hi John Smith!").expect("Couldn't find").send(" ").expect("Continue? ").send("N\r");
    rig.expect("Returning to Testing BBS.");
    EXPECT_EQ(rig.run(), 0);
}

TEST_F(StartUp, TheTimeLimitEndsTheCall)
{
    DropFile drop;
    drop.line(19) = "1";
    rig.writeDoor({}, drop);
    seedMember(rig);
    rig.expect("Password:").send("SECRET\r").expect("since your last log-on.").send(" ").expect("Command? ").idle(60).expect("Your Time Has Expired!");
    rig.expect("Returning to Testing BBS.");
    EXPECT_EQ(rig.run(), 0);
}

TEST_F(StartUp, FourMinutesWithoutAKeyAtTheMenuEndTheCall)
{
    rig.writeDoor();
    seedMember(rig);
    // The drop file keeps its usual time allowance here, so the inactivity limit is reached first.
    rig.expect("Password:").send("SECRET\r").expect("since your last log-on.").send(" ").expect("Command? ").idle(240);
    rig.expect("\r\n\r\nNo Response In 4 Minutes!\r\n").expect("Returning to");
    EXPECT_EQ(rig.run(), 0);
}

// More than 240 whole seconds at a check: a key typed 0.4 s into a second ends the call
// 240.6 s later, at the first check of the 241st second, not a second after.
TEST_F(StartUp, TheInactivityLimitEndsTheCallInTheSecondItRunsOut)
{
    rig.writeDoor();
    seedMember(rig);
    // The script's actions fill these in during rig.run(), through references, so they must live
    // until it returns.
    std::int64_t keyAt = 0, endAt = 0;
    rig.expect("Password:").send("SECRET\r").expect("since your last log-on.").send(" ").expect("Command? ");
    rig.act([&] {
           // Moves to 0.4 s past a full second. A key at 10.4 s counts as second 10; second 250 is
           // still within the limit, and the check at 251.0 s ends the call, 240.6 s after the
           // key.
           rig.clock().advance(rig.clock().msToNextSecond() + 400);
           keyAt = rig.clock().millis();
       })
        .send("X")
        .settle();
    rig.expect("No Response In 4 Minutes!").act([&] { endAt = rig.clock().millis(); }).expect("Returning to");
    EXPECT_EQ(rig.run(), 0);
    EXPECT_GT(endAt - keyAt, 240'000);
    // Leaves 100 ms beyond the 240.6 s for the check to come round. An end one second later, at
    // 241.6 s, would fail.
    EXPECT_LE(endAt - keyAt, 240'700);
}

}  // namespace
}  // namespace hw
