/*
 * Plays a first call through the sign-up and checks what it leaves in USERS.DAT, USERS.IDX,
 * MATCH.DAT and USER.LOG. The keys and the texts to wait for are queued on a rig first and played
 * by rig.run(); only then are the files, the transcript and the door's state compared. The cases
 * go from a full sign-up through a refusal, password slips and a faulty QUEST.DAT to several
 * processes storing members in one directory, where records must not collide.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "screenkit/door_context.h"
#include "tests/datafiles/test_records.h"
#include "tests/match/quest_fixture.h"
#include "tests/match/sign_up_script.h"
#include "tests/rig/door_rig.h"
#include "tests/support/case_names.h"

namespace hw {
namespace {

using namespace std::string_literals;
using test::pad;
using test::zeros;

// Two blocks, the second without match wording: with the built-in three the profile has five
// questions, the match questionnaire only one.
const std::string kQuest = test::questDat({
    {{"Do you smoke?"}, {"May your match smoke?"}, {"No", "Sometimes", "Yes"}},
    {{"Your computer?"}, {}, {"XT", "AT"}},
});

class SignUp : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.writeDoor();
        rig.writeFile("QUEST.DAT", kQuest);
    }
    DoorRig rig;
};

TEST_F(SignUp, AFirstTimeCallerBecomesMemberTwo)
{
    DropFile drop;
    drop.line(11) = "  Springfield, IL";
    rig.writeDoor({}, drop);
    test::SignUpKeys keys;
    keys.profile = "AACBA";
    keys.match = {"AB"};
    test::scriptSignUp(rig, keys);
    rig.expect("Command? ").send("J\r");
    std::unique_ptr<DoorContext> d;
    EXPECT_EQ(rig.run("HEARTWYN.CFG", d), 0);
    // The drop file's city as it stands on the screen; stored without its blanks.
    EXPECT_NE(rig.transcript().find("    Calling From:   Springfield, IL\r\n"), std::string::npos);

    const std::string name = pad("JOHN SMITH", 32);
    std::string bio = pad("Hello there.", 75) + std::string(7 * 75, ' ');
    // The fields add up to one record: 32 + 30 + 12 + 10 + 5 + 75 + 3 + 600 = 767 bytes.
    const std::string member = name + pad("Springfield, IL", 30) + pad("LOVE", 12) + "12-20-2026" + "21:07" +
                               pad("AACBA", 75) + " 0 " + bio;  // the log-on's reset after the sign-up
    // The first 40 bytes are six padded fields, and zeros fill the record to 767. With the one
    // member in record 2, the first number is 3, one past it, and the last is 2.
    EXPECT_EQ(rig.readFile("USERS.DAT"), " 3     1     1     0    12-20-2026 2    " + zeros(727) + member);
    // Index records are 36 bytes, with the name at offset 2 and the record number at 34, low byte
    // first. The s suffix keeps the zero bytes, at which a plain literal would end.
    EXPECT_EQ(rig.readFile("USERS.IDX"), "\x02\x00"s + zeros(34) + "\0\0"s + name + "\x02\x00"s);
    std::string slots = "........." "AB ";
    // Question 4 has the slot "AB "; questions 5 to 75 add 71 blank ones, so 9 + 3 + 213 = 225
    // bytes. Question 5 was answered in the profile but has no match wording.
    for (int i = 5; i <= 75; ++i) slots += "   ";
    EXPECT_EQ(rig.readFile("MATCH.DAT"), pad(" 2", 6) + zeros(251) + name + slots);
    EXPECT_EQ(rig.readFile("USER.LOG").substr(79 + 34, 30), pad("Springfield, IL", 30));
    EXPECT_EQ(d->caller.recNo, 2);
    EXPECT_EQ(d->caller.member.city, "Springfield, IL");
    EXPECT_EQ(d->caller.member.lastDate, "12-20-2026");
}

TEST_F(SignUp, DecliningEndsTheCallAndStoresNobody)
{
    rig.expect("Couldn't find").send(" ").expect("Continue? (Y/n) \x03\x03> ");
    // Anything but Y or N asks again on row 20.
    rig.send("X\r").expectRow(20, "Do You Wish To Continue? (Y/n) \x03\x03>   ");
    rig.send("n\r").expect("\r\nToo Bad!  Maybe Later.").expect("Returning to Testing BBS.");
    EXPECT_EQ(rig.run(), 0);
    // One record of 767 bytes is the header alone, so no member was added.
    EXPECT_EQ(rig.readFile("USERS.DAT").size(), 767u);
    EXPECT_EQ(rig.readFile("USERS.IDX"), "");
    EXPECT_EQ(rig.readFile("MATCH.DAT"), "");
    EXPECT_EQ(rig.readFile("USER.LOG"), "");
}

// The questionnaires of a file without blocks: the three built-in questions only.
void shortQuestionnaires(DoorRig& rig)
{
    // The text ends with Enter on the empty second line. QUEST.DAT must have no blocks here: with
    // kQuest a fourth question would come where the script waits for "matches!".
    rig.expect(" 1> ").send("Me.\r").expect(" 2> ").send("\r").expect("Editor Command? ").send("S");
    for (int i = 0; i < 3; ++i) rig.expect("     \x03\x03> ").send("A\r").expect("Is This Correct?").send("\r");
    rig.expect("matches!").expect("Press [Any Key]").send(" ");
}

TEST_F(SignUp, AnEmptyPasswordIsAskedAgainAndOnlyCapitalsConfirm)
{
    rig.writeFile("QUEST.DAT", "0\r\n0\r\n");
    rig.expect("Couldn't find").send(" ").expect("Continue? ").send("\r");
    rig.expect("(12 letters max.) \x03\x03> ").send("\r");
    rig.expect("Heartwynder Name: JOHN SMITH").expect("max.) \x03\x03> ").send("first\r");
    rig.expect("        PASSWORD: FIRST\r\n").expect("Is This Correct? (Y/n) \x03\x03> ");
    // A small y is not an answer; N chooses again.
    rig.send("yN").expect("Heartwynder Name: ").expect("max.) \x03\x03> ").send(" Second \r");
    rig.expect("PASSWORD: SECOND\r\n").expect("Is This Correct?").send("\r");
    shortQuestionnaires(rig);
    rig.expect(" Your PASSWORD is: SECOND").send(" ").expect("Enter your PASSWORD: ").send("SECOND\r");
    rig.expect("That's correct!").send(" ").expect("since your last log-on.").send(" ").expect("Command? ").send("J\r");
    EXPECT_EQ(rig.run(), 0);
    EXPECT_NE(rig.transcript().find("Y/n) \x03\x03> N\b \b"), std::string::npos);
    // The password field starts at 62, after name and city; the blanks around " Second " are gone
    // and the letters are capitals.
    EXPECT_EQ(rig.readFile("USERS.DAT").substr(767 + 62, 12), pad("SECOND", 12));
}

TEST_F(SignUp, AWrongPasswordAtTheCheckShowsThePasswordAgain)
{
    rig.writeFile("QUEST.DAT", "0\r\n0\r\n");
    rig.expect("Couldn't find").send(" ").expect("Continue? ").send("\r");
    rig.expect("max.) \x03\x03> ").send("kiss\r").expect("Is This Correct?").send("Y");
    shortQuestionnaires(rig);
    rig.expect(" Your PASSWORD is: KISS").send(" ").expect("Enter your PASSWORD: ").send("KIS\r");
    rig.expect("\r\n\r\nYou don't seem to quite have it right!");
    // The closing words and the password again, then another try: small letters and
    // blanks after it still match.
    rig.expect("finished with that.").expect(" Your PASSWORD is: KISS").send(" ");
    rig.expect("Enter your PASSWORD: ").send("kiss  \r").expect("That's correct!").send(" ");
    rig.expect("since your last log-on.").send(" ").expect("Command? ").send("J\r");
    EXPECT_EQ(rig.run(), 0);
    // The member was stored before the check; the wrong try did not undo it.
    EXPECT_EQ(rig.readFile("USERS.DAT").substr(767, 10), "JOHN SMITH");
}

struct BadQuestCall {
    const char* what;
    std::string quest;  // empty: no QUEST.DAT
    const char* message;
};

class SignUpWithBadQuest : public ::testing::TestWithParam<BadQuestCall> {};

// The sign-up stops before the caller types anything that would be lost.
TEST_P(SignUpWithBadQuest, EndsThroughTheErrorHandlerNamingTheLine)
{
    // The SignUp fixture does not fit here: its SetUp writes a QUEST.DAT, and one case needs the
    // file absent.
    DoorRig rig;
    rig.writeDoor();
    if (!GetParam().quest.empty()) rig.writeFile("QUEST.DAT", GetParam().quest);
    rig.expect("Couldn't find").send(" ").expect("Continue? ").send("\r").expect("Error in Module DORLINK.");
    EXPECT_EQ(rig.run(), 3);
    EXPECT_EQ(rig.sysopNotes(), std::vector<std::string>{});
    EXPECT_NE(rig.callLine().find(std::string(", 0 min, ") + GetParam().message), std::string::npos) << rig.callLine();
    EXPECT_EQ(rig.transcript().find("PASSWORD"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SignUpWithBadQuest,
    ::testing::Values(BadQuestCall{"missing", "",
                                   "error 53: opening QUEST.DAT: File not found (QUEST.DAT is the club's "
                                   "questionnaire, which the sysop writes: see quest.dat(5); an example is /"},
                      BadQuestCall{"four lines", "1\r\n0\r\n4\r\n0\r\n1\r\n",
                                   "error 5: reading line 3 (question block 1's profile line count: 4, must be 1 to "
                                   "3) of QUEST.DAT: Illegal function call, exit 3"}),
    test::namedBy(&BadQuestCall::what));

// Door copies on several nodes signing callers up at once: every member gets a record
// of its own, in all three files.
TEST(SignUpsAtOnce, NeverShareARecord)
{
    constexpr int kNodes = 4, kCallsEach = 5;
    DoorRig setup;
    setup.writeFile("QUEST.DAT", kQuest);
    std::vector<pid_t> children;
    for (int node = 1; node <= kNodes; ++node) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid > 0) {
            children.push_back(pid);
            continue;
        }
        bool ok = true;
        {
            // The braces end the rig's life before _exit, which runs no destructors.
            DoorRig rig(setup.dir());
            const std::string nodeDir = "node" + std::to_string(node);
            std::filesystem::create_directory(rig.dir() + "/" + nodeDir);
            ConfigFile config;
            config.line(1) = nodeDir;
            const std::string cfg = "NODE" + std::to_string(node) + ".CFG";
            rig.writeFile(cfg, config.text());
            for (int call = 1; call <= kCallsEach && ok; ++call) {
                DropFile drop;
                drop.line(10) = "CALLER N" + std::to_string(node) + "C" + std::to_string(call);
                rig.writeFile(nodeDir + "/DOOR.SYS", drop.text());
                test::SignUpKeys keys;
                keys.profile = "AAC" + std::string(1, static_cast<char>('A' + node % 3)) + "B";
                keys.match = {"A"};
                test::scriptSignUp(rig, keys);
                rig.expect("Command? ").send("J\r");
                // A failed expectation in a child is unknown to the parent's test, so it is turned
                // into the exit status, which the parent checks after waitpid.
                ok = rig.run(cfg) == 0 && !::testing::Test::HasFailure();
            }
        }
        ::_exit(ok ? 0 : 1);
    }
    // The children must have ended before the files are read; otherwise the counts could still
    // change.
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    constexpr int kMembers = kNodes * kCallsEach;
    const std::string users = setup.readFile("USERS.DAT");
    const std::string index = setup.readFile("USERS.IDX");
    const std::string match = setup.readFile("MATCH.DAT");
    // With 20 members the numbers are 22, 20, 20, 0 and 21: the members fill records 2 to 21.
    EXPECT_EQ(users.substr(0, 40), pad(" " + std::to_string(kMembers + 2), 6) + pad(" " + std::to_string(kMembers), 6) +
                                       pad(" " + std::to_string(kMembers), 6) + " 0    12-20-2026" +
                                       pad(" " + std::to_string(kMembers + 1), 6));
    // Stops here on a wrong size, since the loop below cuts records by offset and substr throws
    // when one starts past the end.
    ASSERT_EQ(users.size(), (kMembers + 1) * 767u);
    std::set<std::string> names;
    for (int n = 2; n <= kMembers + 1; ++n) {
        const std::string name = users.substr((n - 1) * 767u, 32);
        EXPECT_EQ(name.substr(0, 8), "CALLER N");
        names.insert(name);
        EXPECT_EQ(index.substr((n - 1) * 36u + 2, 32), name);
        EXPECT_EQ(index.substr((n - 1) * 36u + 34, 2), (std::string{static_cast<char>(n), '\0'}));
        EXPECT_EQ(match.substr((n - 1) * 257u, 32), name);
    }
    // Which node got which record is left open; twenty different names in twenty records show that
    // none was stored twice or overwritten.
    EXPECT_EQ(names.size(), static_cast<std::size_t>(kMembers));
}

}  // namespace
}  // namespace hw
