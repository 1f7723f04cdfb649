/*
 * Plays whole calls to check the bio editor from the keyboard through to USERS.DAT. The expect and
 * send steps are scripted first and rig.run() then plays them as one call, so the stored record
 * and the transcript are looked at after it. BioEdit logs a member on and opens the editor before
 * each of its tests, which then type lines, give one-letter commands and finish through save(),
 * saveAtPrompt() or a run() of their own. The last two groups log on by themselves, one for a
 * wrong key in the menu before the editor, the other for a bio asked for straight after log-on.
 */
#include <gtest/gtest.h>

#include "tests/datafiles/test_records.h"
#include "tests/rig/member_fixture.h"
#include "tests/rig/door_rig.h"
#include "tests/support/case_names.h"

namespace hw {
namespace {

using test::pad;

// A member who rewrites the bio through command A.
class BioEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.writeDoor();
        rig.writeFile("QUEST.DAT", "0\r\n0\r\n");
        seedMember(rig);
        rig.expect("Password:").send("SECRET\r").expect("since your last log-on.").send(" ").expect("Command? ").send("A\r");
        rig.expect("<ENTER to quit> \x03\x03> ").send("b\r");
    }
    // Types the lines, each ended with Enter, then Enter on the next, empty one.
    void type(const std::vector<std::string>& lines)
    {
        // Fits at most seven lines, because the eighth ends the entry by itself and no prompt
        // would follow for the closing Enter.
        for (const std::string& l : lines) rig.expect("> ").send(l + "\r");
        rig.expect("> ").send("\r");
    }
    void command(const std::string& key) { rig.expect("Editor Command? ").send(key); }
    void save()
    {
        rig.expect("Editor Command? ");
        saveAtPrompt();
    }
    // The command prompt has been seen.
    void saveAtPrompt()
    {
        rig.send("S");
        rig.expect("Saving your Bio ....").expect("\x03\x03 Your Bio Has Been Saved! \x03\x03\r\n");
        rig.expect("Press [Any Key]").send(" ").expect("Command? ").send("J\r");
        // Plays the call, so a test must script all its steps before it gets here and check the
        // stored lines afterwards.
        EXPECT_EQ(rig.run(), 0);
    }
    std::string line(int n) { return rig.readFile("USERS.DAT").substr(767 + 167 + (n - 1) * 75u, 75); }
    DoorRig rig;
};

const std::string kWords = "The quick brown fox jumps over the lazy dog and keeps running far away yes!";

TEST_F(BioEdit, AFullLineWrapsItsLastWordAndABlankAtSeventyFiveMovesNothing)
{
    // The wrap is set off by the 75th character, which here has to be the last one of a word.
    ASSERT_EQ(kWords.size(), 75u);
    rig.expect(" 1> ").send(kWords);
    // The word is taken off the line and starts the next one.
    rig.expect("yes!\b \b\b \b\b \b\b \b\r\n 2> yes!").send(" more\r");
    rig.expect(" 3> ").send(std::string(74, 'a') + " ").expect("\r\n 4> ").send("\r").expect("Editor Command? ");
    rig.expectRow(11, " 1> The quick").expectRow(12, " 2> yes! more").expectRow(14, std::string(80, ' '));
    saveAtPrompt();
    // Taking "yes!" away leaves 71 characters, and blanks fill the line up to 75 again.
    EXPECT_EQ(line(1), kWords.substr(0, 71) + "    ");
    EXPECT_EQ(line(2), pad("yes! more", 75));
    EXPECT_EQ(line(3), std::string(74, 'a') + " ");
    EXPECT_EQ(line(4), std::string(75, ' '));
}

TEST_F(BioEdit, ALineWithoutABlankBreaksAfterItsSeventyFifthCharacter)
{
    rig.expect(" 1> ").send(" " + std::string(74, 'x')).expect("\r\n 2> ").send("y\r").expect(" 3> ").send("\r");
    save();
    EXPECT_EQ(line(1), " " + std::string(74, 'x'));
    EXPECT_EQ(line(2), pad("y", 75));
}

TEST_F(BioEdit, EightLinesEndTheEntryAndTheLastKeepsItsLastWord)
{
    for (int i = 1; i <= 7; ++i) rig.expect(" " + std::to_string(i) + "> ").send("Line " + std::to_string(i) + "\r");
    rig.expect(" 8> ").send(kWords).expect("Editor Command? ");
    rig.expectRow(18, " 8> " + kWords);
    saveAtPrompt();
    EXPECT_EQ(line(8), kWords);
}

TEST_F(BioEdit, EditReplacesTheFirstOccurrenceOrInsertsInFront)
{
    type({"the cat sat on the cat"});
    command("E");
    rig.expect("to exit \x03\x03 > ").send("1\r").expect("   the cat sat on the cat\r\n");
    // The text before the semicolon is looked for and its first occurrence replaced, which leaves
    // the second cat alone.
    rig.expect("(TEXT;TEXT)\r\n\x03\x03 > ").send("cat;dog\r").expect("   the dog sat on the cat\r\n");
    rig.expect("Is This Correct?").send("y").send("\r");
    rig.expect("to exit \x03\x03 > ").send("1\r").expect("\x03\x03 > ").send("the;Oh, the\r").expect("   Oh, the dog sat");
    rig.expect("Is This Correct?").send("Y");
    // With nothing before the semicolon there is nothing to look for, and the new text goes in
    // front of the line.
    rig.expect("to exit \x03\x03 > ").send("1\r").expect("\x03\x03 > ").send(";>\r").expect("   >Oh, the dog sat");
    rig.expect("Is This Correct?").send("Y");
    // Answering N drops the change, so the stored line below still says sat.
    rig.expect("to exit \x03\x03 > ").send("1\r").expect("\x03\x03 > ").send("sat;stood\r").expect("Is This Correct?");
    rig.send("N");
    // Without a semicolon nothing changes and the command prompt comes back.
    rig.expect("to exit \x03\x03 > ").send("1\r").expect("\x03\x03 > ").send("no semicolon\r");
    save();
    EXPECT_EQ(line(1), pad(">Oh, the dog sat on the cat", 75));
}

TEST_F(BioEdit, DeleteTakesARangeOnlyWhenEveryLineOfItExists)
{
    type({"one", "two", "three", "four", "five"});
    command("D");
    rig.expect("to exit \x03\x03 > ").send("3-9\r");
    rig.expect("\x03\x03 > three\r\n\x03\x03 > four\r\n\x03\x03 > five\r\n").expect("Editor Command? ");
    // The prompt was matched in the step before, so D is sent directly; command() would wait for
    // another one.
    rig.send("D").expect("to exit \x03\x03 > ").send("2-3\r").expect("\x03\x03 > two\r\n\x03\x03 > three\r\n");
    rig.expect("Is This Correct?").send("\r").expect("Editor Command? ");
    rig.expectRow(11, " 1> one").expectRow(12, " 2> four").expectRow(13, " 3> five").expectRow(14, std::string(80, ' '));
    rig.send("D").expect("to exit \x03\x03 > ").send("1\r").expect("\x03> one").expect("Is This Correct?").send("N");
    save();
    EXPECT_EQ(line(1), pad("one", 75));
    EXPECT_EQ(line(2), pad("four", 75));
    EXPECT_EQ(line(3), pad("five", 75));
    for (int n = 4; n <= 8; ++n) EXPECT_EQ(line(n), std::string(75, ' ')) << n;
}

TEST_F(BioEdit, OnlyCapitalCommandsCountAndContinueGoesOnAfterTheLastLine)
{
    type({"first"});
    // A small s that counted would save and leave the editor before C could reopen the entry.
    rig.expect("Editor Command? ").send("scC");
    rig.expect("You have 8 lines available").expect(" 1> first\r\n 2> ").send("second\r").expect(" 3> ").send("\r");
    rig.expect("Editor Command? ").expectRow(12, " 2> second");
    saveAtPrompt();
    EXPECT_EQ(line(2), pad("second", 75));
}

TEST_F(BioEdit, QuitLeavesTheBioAsItWas)
{
    type({"A bio I do not want"});
    command("Q");
    rig.expect("Command? ").send("J\r");
    EXPECT_EQ(rig.run(), 0);
    EXPECT_EQ(rig.transcript().find("Saving your Bio"), std::string::npos);
    EXPECT_EQ(line(1), pad("A member the tests made.", 75));
}

TEST_F(BioEdit, FourMinutesWithoutAKeyWhileTypingEndTheCall)
{
    // The two waits add up to 478 seconds, well past the limit of 240, but each key starts the
    // count again.
    rig.expect(" 1> ").send("Half a line").idle(239).send("!").idle(239).send("\r");
    rig.expect(" 2> ").idle(240).expect("No response in 4 mins!").expect("Returning to Testing BBS.");
    EXPECT_EQ(rig.run(), 0);
    // The finished first line is lost with the call, since it was never saved.
    EXPECT_EQ(line(1), pad("A member the tests made.", 75));
}

TEST_F(BioEdit, HelpShowsTheEditorCommandsAndRestoresTheTitle)
{
    type({"first"});
    command("H");
    rig.expect("Editor Command Help").expect("Press [Any Key]").send(" ").expect("   New User Log-On   ");
    rig.expect("Editor Command? ").expectRow(11, " 1> first");
    saveAtPrompt();
}

TEST(RedoMenu, AskesAgainUntilYMOrBAndEnterLeaves)
{
    DoorRig rig;
    rig.writeDoor();
    seedMember(rig);
    rig.expect("Password:").send("SECRET\r").expect("since your last log-on.").send(" ").expect("Command? ").send("A\r");
    rig.expect("Redo Your Heartwynder Questionnaires").expect("<ENTER to quit> \x03\x03> ").send("X\r");
    rig.expect("Please Enter Y or M ").expect("<ENTER to quit> \x03\x03> ").send("\r").expect("Command? ").send("J\r");
    EXPECT_EQ(rig.run(), 0);
}

class BioReminder : public ::testing::TestWithParam<char> {};

// A bio of full stops (converted) or of blanks (saved empty) was never written.
TEST_P(BioReminder, AsksForTheBioAfterLogOnAndSavesIt)
{
    DoorRig rig;
    rig.writeDoor();
    TestMember m;
    // Each of the eight lines gets the same filler, so the lines the member does not reach can be
    // recognised afterwards.
    m.record.bio.fill(std::string(75, GetParam()));
    seedMember(rig, m);
    rig.expect("Password:").send("SECRET\r").expect("since your last log-on.").send(" ").expect("Your Heartwynder Bio");
    rig.expect("You have not yet filled out a Bio for yourself!\r\n").expect("kinky side of you.");
    rig.expect("Press [Any Key]").send(" ").expect(" 1> ").send("Now I have one.\r").expect(" 2> ").send("\r");
    rig.expect("Editor Command? ").send("S").expect("Saving your Bio ....");
    rig.expect("\x03\x03 Your Bio Has Been Saved! \x03\x03\r\n").expect("Press").send(" ").expect("Command? ");
    rig.send("J\r");
    EXPECT_EQ(rig.run(), 0);
    const std::string record = rig.readFile("USERS.DAT").substr(767, 767);
    // The empty second line that ended the entry is stored too, as 75 blanks, even where it held
    // full stops.
    EXPECT_EQ(record.substr(167, 150), pad("Now I have one.", 75) + std::string(75, ' '));
    // Lines beyond the one stored empty keep what they held.
    EXPECT_EQ(record.substr(167 + 2 * 75, 75), std::string(75, GetParam()));
}

// Test names may not contain a full stop or a blank, so keysName has to spell the character out.
INSTANTIATE_TEST_SUITE_P(Forms, BioReminder, ::testing::Values('.', ' '),
                         [](const auto& i) { return test::keysName(std::string(1, i.param)); });

}  // namespace
}  // namespace hw
