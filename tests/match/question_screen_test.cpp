/*
 * Drives the questionnaire a member redoes from the menu and checks both the screen, row by row,
 * and the letters that end up on disk. Each test queues texts to wait for and keys to send,
 * through start() and its own steps; nothing is played until finish() calls rig.run(). After that,
 * member() and matchSlots() read the second record of USERS.DAT and of MATCH.DAT.
 */
#include <gtest/gtest.h>

#include "tests/datafiles/test_records.h"
#include "tests/rig/member_fixture.h"
#include "tests/match/quest_fixture.h"
#include "tests/rig/door_rig.h"

namespace hw {
namespace {

using test::numberedBlock;
using test::pad;
using test::questDat;

// A member at the menu who redoes a questionnaire (command A) from a given QUEST.DAT.
class QuestionScreen : public ::testing::Test {
protected:
    void start(const std::string& quest)
    {
        rig.writeDoor();
        rig.writeFile("QUEST.DAT", quest);
        // No answer given yet, so that the slots a redo does not ask show as they stay.
        TestMember m;
        m.record.answers = std::string(75, ' ');
        seedMember(rig, m);
        rig.expect("Password:").send("SECRET\r").expect("since your last log-on.").send(" ").expect("Command? ").send("A\r");
        rig.expect("<ENTER to quit> \x03\x03> ");
    }
    // Y picks the member's own questionnaire, whose three built-in questions come before those of
    // QUEST.DAT, so the first block is question 4. A bare Enter at the check counts as yes.
    void builtInQuestions()
    {
        rig.send("Y\r");
        for (int i = 0; i < 3; ++i) rig.expect("     \x03\x03> ").send("A\r").expect("Is This Correct?").send("\r");
    }
    void finish(const char* saved = " Your New Answers Have Been Saved! ")
    {
        rig.expect(saved).expect("Press [Any Key]").send(" ").expect("Command? ").send("J\r");
        EXPECT_EQ(rig.run(), 0);
    }
    // Records are 767 bytes and the first holds no member, so the seeded member, record 2, starts
    // at offset 767.
    std::string member() { return rig.readFile("USERS.DAT").substr(767, 767); }
    // Record 2 starts at 257; after its 32-byte name come 75 slots of three letters, 225 bytes.
    std::string matchSlots() { return rig.readFile("MATCH.DAT").substr(257 + 32, 225); }
    DoorRig rig;
};

// Answers start on row 9 and the first column reaches down to row 17, which makes nine. The tenth
// therefore goes back up to row 9, and the prompt stays on row 19 both times.
TEST_F(QuestionScreen, NineAnswersFillOneColumnAndTheTenthStandsBesideTheFirst)
{
    start(questDat({numberedBlock("Nine?", "", 9), numberedBlock("Ten?", "", 10)}));
    builtInQuestions();
    rig.expect("  4. ").expect("     \x03\x03> ");
    rig.expectRow(7, "  4. Nine?").expectRow(9, "     A. Answer 1 ").expectRow(17, "     I. Answer 9 ");
    rig.expectRow(18, std::string(80, ' ')).expectRow(19, "     \x03\x03> ");
    rig.send("I\r").expect("\x03\x03> Answer 9").expect("Is This Correct?").send("\r");
    rig.expect("  5. ").expect("     \x03\x03> ");
    rig.expectRow(9, pad("     A. Answer 1", 39) + "     J. Answer 10 ").expectRow(19, "     \x03\x03> ");
    rig.send("J\r").expect("Is This Correct?").send("\r");
    finish();
    EXPECT_EQ(member().substr(89, 6), "AAAIJ ");
}

TEST_F(QuestionScreen, TwoLinesOfWordingPutTheNinthAnswerInTheSecondColumn)
{
    test::QuestBlock two = numberedBlock("First line of it", "", 9);
    two.profile.push_back("and the second");
    start(questDat({two}));
    builtInQuestions();
    rig.expect("  4. ").expect("     \x03\x03> ");
    rig.expectRow(7, "  4. First line of it").expectRow(8, "     and the second").expectRow(9, std::string(80, ' '));
    rig.expectRow(10, pad("     A. Answer 1", 39) + "     I. Answer 9 ").expectRow(17, "     H. Answer 8 ");
    rig.expectRow(19, "     \x03\x03> ");
    rig.send("A\r").expect("Is This Correct?").send("\r");
    finish();
}

TEST_F(QuestionScreen, AProfileAnswerIsCheckedAndNLeavesTheQuestionOnScreen)
{
    start(questDat({numberedBlock("Three?", "", 3)}));
    builtInQuestions();
    // Rows: the question on 7, answers on 9 to 11, the prompt on 13.
    rig.expect("  4. ").expect("     \x03\x03> ").send("D\r").expect("D\r\n\r\nPlease Enter A Valid Response");
    rig.send("B\r").expect("\x03\x03> Answer 2\r\n").expect("Is This Correct? (Y/n) \x03\x03> ");
    rig.expectRow(15, "\x03\x03> Answer 2").expectRow(16, "Is This Correct? (Y/n) \x03\x03> ");
    rig.send("N\r").expect("\b \b");
    rig.expectRow(7, "  4. Three?").expectRow(11, "     C. Answer 3");
    rig.expectRow(13, pad("     \x03\x03> ", 80));
    for (int row = 14; row <= 16; ++row) rig.expectRow(row, std::string(80, ' '));
    // A small letter is taken as its capital.
    rig.send("c\r").expect("\x03\x03> Answer 3").expect("Is This Correct?").send("X\r").send("Y\r");
    finish();
    EXPECT_EQ(member().substr(89, 5), "AAAC ");
}

TEST_F(QuestionScreen, MatchAnswersTakeUpToThreeLettersWithMarks)
{
    start(questDat({numberedBlock("Two?", "Two for them?", 2), numberedBlock("One?", "One for them?", 1)}));
    rig.send("M\r");
    // Rows: 7 the question, 9 and 10 the answers, 11 the number of responses, 12 the prompt.
    rig.expect("  1. Two for them?").expect("(Example: AB or ABC)  \x03\x03> ");
    rig.expectRow(11, "     You may have up to 2 responses. ").expectRow(12, "     (Example: AB or ABC)  \x03\x03> ");
    // The field is two wide: the third letter is not taken.
    rig.send("ACB\r").expect("AC\r\n\r\nAC is not a valid response.");
    rig.send("AA\r").expect("Is This Correct?").expectRow(9, "   * A. Answer 1").expectRow(14, "Is This Correct?");
    rig.send("N\r").expect("\b \b\b \b").expectRow(9, "     A. Answer 1").expectRow(14, std::string(80, ' '));
    rig.send("ba\r").expect("Is This Correct?").expectRow(9, "   * A.").expectRow(10, "   * B.").send("\r");
    rig.expect("  2. One for them?").expect("\x03\x03> ");
    rig.expectRow(10, "     You may have 1 response. ").expectRow(11, "     (Example: AB or ABC)  \x03\x03> ");
    rig.send("A\r").expect("Is This Correct?").send("\r");
    finish();
    // Three characters a question: nine dots for the built-in three, then BA in the order typed,
    // not sorted, then A, each filled up with blanks.
    EXPECT_EQ(matchSlots().substr(0, 15), ".........BA A  ");
}

// The screen numbers match questions from 1 as they are asked, but the slot follows the profile
// number: question 5 sits at (5 - 1) * 3 = 12.
TEST_F(QuestionScreen, MatchQuestionsSkipBlocksWithoutMatchWording)
{
    start(questDat({numberedBlock("Profile only?", "", 4), numberedBlock("Both?", "Both for them?", 3)}));
    rig.send("M\r").expect("  1. Both for them?").expect("\x03\x03> ").send("C\r").expect("Is This Correct?").send("\r");
    finish();
    // The match slot of question 4 keeps what it held; question 5 is the one asked.
    EXPECT_EQ(matchSlots().substr(0, 15), ".........   C  ");
}

}  // namespace
}  // namespace hw
