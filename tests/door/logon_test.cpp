/*
 * These tests play whole calls from the banner to the password and check both the screen and the
 * bytes left in USERS.DAT and USER.LOG. A test seeds the members it needs, queues the expected
 * text and keys, and then runs the call, so anything read from the files must be read after run().
 * Two parameterised groups stand apart: one builds the exact bytes of the index scan's dots for a
 * remote caller, the other checks the caller's display name without making a call.
 */
#include <gtest/gtest.h>

#include "datafiles/member_files.h"
#include "door/logon.h"
#include "doorlayer/session.h"
#include "tests/rig/member_fixture.h"
#include "tests/rig/door_rig.h"
#include "tests/support/case_names.h"

namespace hw {
namespace {

// The fixture writes the door's configuration and drop file but seeds no member, so a test that
// does nothing more gets a first-time caller.
class LogOn : public ::testing::Test {
protected:
    void SetUp() override { rig.writeDoor(); }
    // The USER.LOG record n, as bytes.
    std::string logRecord(int n) { return rig.readFile("USER.LOG").substr((n - 1) * 79, 79); }
    DoorRig rig;
};

// The password is typed in lower case and still matches. One call must leave two traces: a new
// record in USER.LOG and a new last log-on in the member's own record.
TEST_F(LogOn, ReturningMemberIsLoggedAndHisLastCallMovesToNow)
{
    seedMember(rig);
    rig.expect("Hi John Smith!").expect("Looking up your stats...just a sec").expect(".");
    rig.expect("...Found 'em!          \r\n").expect("Enter your Heartwynder Password:\r\n\x03\x03> ");
    rig.send("secret\r").expect("since your last log-on.").send(" ").expect("Heartwynder Command? ").send("J\r").expect("Returning to Testing BBS.");
    EXPECT_EQ(rig.run(), 0);

    // USER.LOG: record 1 says 2, record 2 holds the call.
    const std::string log = rig.readFile("USER.LOG");
    // Record 1 of the log holds the number of the last record, so the first call ever logged goes
    // into record 2 and the file is two records long.
    ASSERT_EQ(log.size(), 2u * 79);
    EXPECT_EQ(log.substr(0, 2), std::string("\x02\x00", 2));
    // The 79 bytes are two zero bytes, the name padded to 32, the place padded to 30, ten for the
    // date and five for the time.
    std::string call = std::string("\0\0", 2) + "JOHN SMITH" + std::string(22, ' ') + "Springfield, IL" +
                       std::string(15, ' ') + "12-20-2026" + "21:07";
    EXPECT_EQ(logRecord(2), call);

    // The member's last log-on is now; the welcome would show the one before.
    const std::string member = rig.readFile("USERS.DAT").substr(767, 767);
    // Record 1 of USERS.DAT is the header, so the first member starts at byte 767. Date and time
    // stand there without a gap, from byte 74 of the record.
    EXPECT_EQ(member.substr(74, 15), "12-20-202621:07");
}

// Four wrong passwords end the call, yet the exit code is 0 and the header's call count, in bytes
// 6 to 11, has already gone to 1. Counting therefore cannot be moved behind the password check
// without breaking this test.
TEST_F(LogOn, TheCallIsCountedBeforeTheCallerIsKnown)
{
    seedMember(rig);
    rig.expect("You are caller number 1.").expect("Password:").send("WRONG\r").send("WRONG\r");
    rig.send("WRONG\r").send("WRONG\r").expect("Incorrect Heartwynder account and Password match!");
    EXPECT_EQ(rig.run(), 0);
    const std::string header = rig.readFile("USERS.DAT").substr(0, 40);
    EXPECT_EQ(header, " 3     1     1     0    12-20-2026 2    ");
    // A caller who failed the password is not logged, but his last log-on moved.
    EXPECT_EQ(rig.readFile("USER.LOG").size(), 0u);
    EXPECT_EQ(rig.readFile("USERS.DAT").substr(767 + 74, 10), "12-20-2026");
}

// The limit is on the fourth wrong entry, not the third: after three refusals the right password
// still logs the caller on, and the call is logged like any other.
TEST_F(LogOn, ThreeWrongPasswordsStillAllowAFourth)
{
    seedMember(rig);
    rig.expect("Password:");
    for (int i = 0; i < 3; ++i) rig.send("nope\r").expect("Incorrect Password!");
    rig.send("SECRET\r").expect("since your last log-on.").send(" ").expect("Command? ").send("J\r");
    EXPECT_EQ(rig.run(), 0);
    EXPECT_EQ(rig.readFile("USER.LOG").size(), 2u * 79);
}

// Each accepted key echoes one heart and a blank echoes nothing. The four hearts are for s, e, c
// and X, the backspace rubs out the last, and three more follow for r, e and t.
TEST_F(LogOn, PasswordKeysShowHeartsAndSkipBlanksAndBackspace)
{
    seedMember(rig);
    // "s e c" with blanks, an X taken back, then "ret": the comparison sees SECRET.
    rig.expect("Password:").send("s e cX\bret\r").expect("since your last log-on.").send(" ").expect("Command? ").send("J\r");
    EXPECT_EQ(rig.run(), 0);
    EXPECT_NE(rig.transcript().find("\x03\x03\x03\x03\b \b\x03\x03\x03"), std::string::npos);
}

// The backspace comes when nothing has been typed, so it must take nothing back. Enter then hands
// over an empty entry, which matches the member's empty password.
TEST_F(LogOn, AnEmptyPasswordIsComparedAsEmpty)
{
    TestMember m;
    m.record.password = "";
    seedMember(rig, m);
    rig.expect("Password:").send("\b\r").expect("since your last log-on.").send(" ").expect("Command? ").send("J\r");
    EXPECT_EQ(rig.run(), 0);
}

TEST_F(LogOn, FirstTimeCallerIsNotFoundAndOfferedToJoin)
{
    rig.expect("Hi John Smith!").expect("...Couldn't find 'em!\r\n");
    rig.expect("I guess this is your first visit.\r\n").expect("Press [Any Key] To Continue ");
    rig.send(" ").expect("New User Log-On").expect("Continue? ").send("N\r");
    EXPECT_EQ(rig.run(), 0);
}

// The dots a remote caller receives while the index is scanned, one to five and round
// again, each in the caller's colour: members before the caller, and whether the caller
// is the last of them (found) or not there (first visit). The counts reach past the
// blocks the dots are gathered in (16 records).
struct DotsCase {
    int others;
    bool callerLast;
};

class LogOnDots : public ::testing::TestWithParam<DotsCase> {};

// The expected bytes are built here by the same rule the scan must follow, then looked for as one
// unbroken run in what the caller received. That catches a dot that is missing, extra or out of
// order around the block limits.
TEST_P(LogOnDots, TheCallerGetsADotPerRecordCyclingOneToFive)
{
    DoorRig rig;
    // The others are seeded first so that the caller, when present, has the last record and the
    // scan has to pass all of them.
    for (int i = 0; i < GetParam().others; ++i) {
        TestMember m;
        m.record.name = "MEMBER " + std::to_string(i);
        seedMember(rig, m);
    }
    if (GetParam().callerLast) seedMember(rig);
    // The record that matches gets a dot too, so a caller found after nine others has seen ten.
    const int records = GetParam().others + (GetParam().callerLast ? 1 : 0);
    // Neither logging on nor declining to join adds a member, so the second pass scans the same
    // records as the first.
    for (bool ansi : {false, true}) {
        DropFile drop;
        // A COM port makes the call a remote one; the script then waits on and types from the
        // caller's side.
        drop.line(1) = "COM1:";
        if (ansi) drop.line(20) = "GR";
        rig.writeDoor({}, drop);
        if (GetParam().callerLast) {
            rig.expectCaller("Password:").callerSend("SECRET\r").expectCaller("since your last log-on.").callerSend(" ");
            rig.expectCaller("Command? ").callerSend("J\r");
        } else {
            rig.expectCaller("Couldn't find").callerSend(" ").expectCaller("Continue? ").callerSend("N\r");
        }
        rig.run();
        const std::string colour = ansi ? "\x1b[0;1;37m" : "";
        std::string expected = "Looking up your stats...just a sec";
        for (int n = 0; n < records; ++n) {
            // Before every sixth dot the five on screen are rubbed out. With 12 records this
            // happens at n = 5 and n = 10, which leaves two dots at the end.
            if (n > 0 && n % 5 == 0) expected += "\b \b\b \b\b \b\b \b\b \b";
            expected += colour + ".";
        }
        // The move to row 20, column 22 is expected in both passes; only the colour depends on the
        // caller's graphics setting.
        expected += "\x1b[20;22H" + colour + (GetParam().callerLast ? "...Found" : "...Couldn't");
        EXPECT_NE(rig.callerTranscript().find(expected), std::string::npos) << ansi << " " << records;
    }
}

// The cases scan 1, 12, 10, 16, 16 and 41 records. Ten ends on a full row of five with no erasing
// after it, 16 fills one block exactly, both with and without a match, and 41 runs into a third
// block.
INSTANTIATE_TEST_SUITE_P(Counts, LogOnDots,
                         ::testing::Values(DotsCase{0, true}, DotsCase{12, false}, DotsCase{9, true},
                                           DotsCase{15, true}, DotsCase{16, false}, DotsCase{40, true}),
                         [](const auto& i) {
                             return std::to_string(i.param.others) + (i.param.callerLast ? "OthersThenTheCaller" : "OthersAfterTheCaller");
                         });

// Both records carry the same name. TWO is refused and ONE accepted, which shows that the search
// stops at the first match.
TEST_F(LogOn, TheLowerOfTwoRecordsWithTheSameNameWins)
{
    TestMember first;
    first.record.password = "ONE";
    seedMember(rig, first);
    TestMember second;
    second.record.password = "TWO";
    seedMember(rig, second);
    rig.expect("Password:").send("TWO\r").expect("Incorrect Password!").send("ONE\r").expect("since your last log-on.").send(" ").expect("Command? ");
    rig.send("J\r");
    EXPECT_EQ(rig.run(), 0);
}

// The drop file and the member record give the name in different letter case and both exceed the
// field, so the comparison has to allow for the cut as well as for case.
TEST_F(LogOn, ANameLongerThanItsFieldIsFoundAgain)
{
    DropFile drop;
    drop.line(10) = "BARTHOLOMEW MONTGOMERY-FITZWILLIAMSON";  // 37 characters
    rig.writeDoor({}, drop);
    TestMember m;
    m.record.name = "Bartholomew Montgomery-fitzwilliamson";
    seedMember(rig, m);
    rig.expect("...Found 'em!").expect("Password:").send("SECRET\r").expect("since your last log-on.").send(" ").expect("Command? ").send("J\r");
    EXPECT_EQ(rig.run(), 0);
}

TEST_F(LogOn, AHeaderThatClaimsMoreMembersThanTheIndexHoldsIsScannedSafely)
{
    seedMember(rig);
    std::string users = rig.readFile("USERS.DAT");
    // Each replacement is exactly six characters, as long as the field it covers, so the rest of
    // the header stays in place.
    users.replace(34, 6, " 900  ");  // highestRec far past the index's end
    users.replace(12, 6, " 1x3  ");  // garbage in the member count
    rig.writeFile("USERS.DAT", users);
    rig.expect("<\x03\x03> 1 Members").expect("...Found 'em!").expect("Password:").send("SECRET\r");
    rig.expect("since your last log-on.").send(" ").expect("Command? ").send("J\r");
    EXPECT_EQ(rig.run(), 0);
}

// The index is one byte long and USERS.DAT only six. The call must still go through, counting from
// zero, with nobody found.
TEST_F(LogOn, AMemberFileShorterThanARecordReadsAsNew)
{
    rig.writeFile("USERS.IDX", std::string("\x01", 1));
    rig.writeFile("USERS.DAT", " 2    ");
    rig.expect("You are caller number 1.").expect("Couldn't find 'em!").send(" ");
    EXPECT_EQ(rig.run(), 0);
}

// The three letters typed before the silence are never submitted. The call ends with exit code 0
// and leaves no log record.
TEST_F(LogOn, FourMinutesAtThePasswordEndTheCall)
{
    seedMember(rig);
    rig.expect("Password:").send("SEC").idle(239).expect("No response in 4 mins!").expect("Returning to");
    EXPECT_EQ(rig.run(), 0);
    EXPECT_EQ(rig.readFile("USER.LOG").size(), 0u);
}

struct NameCase {
    const char* userName;
    const char* sysopName;
    const char* expected;
};

class DisplayName : public ::testing::TestWithParam<NameCase> {};

// The test fills the session's name fields itself, splitting at the first blank, and then asks
// only for the derived name. Without a blank the last name stays empty.
TEST_P(DisplayName, IsDerivedFromTheDropFile)
{
    const NameCase& c = GetParam();
    DoorSession s;
    s.userName = c.userName;
    s.sysopName = c.sysopName;
    const std::string name = s.userName;
    const auto blank = name.find(' ');
    // Everything is lowered before the first letter is raised, so only the first word of a longer
    // last name gets a capital: VAN DER BERG becomes Van der berg.
    auto proper = [](std::string t) {
        for (char& ch : t)
            if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
        if (!t.empty() && t[0] >= 'a' && t[0] <= 'z') t[0] = static_cast<char>(t[0] - 32);
        return t;
    };
    s.firstName = proper(blank == std::string::npos ? name : name.substr(0, blank));
    s.lastName = blank == std::string::npos ? "" : proper(name.substr(blank + 1));
    EXPECT_EQ(deriveCallerName(s), c.expected);
}

// A user name of SYSOP, in either case, is replaced by the sysop's name. Its first word stays as
// typed, so mary jones gives mary Jones, trailing blanks are kept, and an empty sysop name gives
// an empty result.
INSTANTIATE_TEST_SUITE_P(Cases, DisplayName,
                         ::testing::Values(NameCase{"JOHN SMITH", "", "John Smith"},
                                           NameCase{"Sysop", "mary jones", "mary Jones"},
                                           NameCase{"SYSOP  ", "Mary", "Mary"},
                                           NameCase{"SYSOP", "", ""},
                                           NameCase{"SYSOP", "Ann   ", "Ann   "},
                                           NameCase{"ROBIN", "", "Robin"},
                                           NameCase{"JOHN VAN DER BERG", "", "John Van der berg"}),
                         [](const auto& i) {
                             // The sysop's name is added to the case name when there is one,
                             // because test names must be unique and several cases share the user
                             // name SYSOP.
                             const std::string sysop = *i.param.sysopName ? "_SysopName_" + test::caseName(i.param.sysopName) : "";
                             return test::caseName(i.param.userName) + sysop;
                         });

}  // namespace
}  // namespace hw
