/*
 * These tests drive the main menu as a logged-on member: the screen itself, refused commands,
 * expert mode, the help boxes and the colour forms. The fixture queues the log-on up to the first
 * command prompt, a test adds its own keys and expected text, and quit() queues the way out. Only
 * run() plays the script, so transcript checks come after it and the script must already contain
 * the quitting.
 */
#include <gtest/gtest.h>

#include "tests/rig/member_fixture.h"
#include "tests/rig/door_rig.h"
#include "tests/support/case_names.h"

namespace hw {
namespace {

// A member logged on and waiting at the main menu.
class Menu : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    // This writes the door files, seeds the member and queues the log-on, but does not run the
    // call. What a test queues afterwards continues from the command prompt.
    void start(const DropFile& drop = {})
    {
        rig.writeDoor({}, drop);
        seedMember(rig);
        rig.expect("Password:").send("SECRET\r").expect("since your last log-on.").send(" ").expect("Command? ");
    }
    void quit() { rig.send("J\r").expect("Returning to Testing BBS."); }
    DoorRig rig;
};

TEST_F(Menu, TheMenuScreenAndPromptLine)
{
    rig.expectRow(3, "        \xcc\xb9\xcc\xb9\xc9\xcd\xcd");
    rig.expectRow(4, std::string(8, ' ') + "\xba\xcc\xb9\xcc\xba" + std::string(11, ' ') +
                         "\x03 \x03 The Heartwynder Main Menu \x03 \x03" + std::string(10, ' ') + "\xba\xb9\xcc\xb9\xba");
    rig.expectRow(11, "        \xcc\xb9\xcc\xb9\xba [E] User Log Display        [J] Quit to BBS          \xba");
    rig.expectRow(19, "        [0 used, 60 left]  Heartwynder Command? ");
    quit();
    EXPECT_EQ(rig.run(), 0);
    // The menu starts with a line of one blank; the prompt's extra blank is taken back.
    EXPECT_NE(rig.transcript().find(" \r\n        \xc9\xcb"), std::string::npos);
    EXPECT_NE(rig.transcript().find("Heartwynder Command?  \b \b"), std::string::npos);
}

// Menu is already a gtest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class InvalidCommand : public Menu, public ::testing::WithParamInterface<const char*> {};

TEST_P(InvalidCommand, IsShownThreeSecondsAndErasedWithoutRedrawingTheMenu)
{
    rig.send(GetParam()).expect("Can't Fool Me!  Try a valid Command.");
    rig.expect("Command? ");
    quit();
    // The script has only been queued at this point, so the difference covers the whole call, and
    // three seconds is a lower bound for it.
    const long long before = rig.clock().millis();
    EXPECT_EQ(rig.run(), 0);
    EXPECT_GE(rig.clock().millis() - before, 3000);
    const std::string& t = rig.transcript();
    const auto shown = t.find("Can't Fool Me!");
    std::string erase;
    for (int i = 0; i < 36; ++i) erase += "\b \b";
    // The message is 36 characters long. The erasing must begin right behind it and take back
    // exactly that many, or the prompt would be damaged.
    EXPECT_EQ(t.find(erase, shown), shown + 36);
    // The menu was drawn once only.
    EXPECT_EQ(t.find("Main Menu", t.find("Main Menu") + 1), std::string::npos);
}

// The entries are nothing at all, a lone blank, the letter just after the last command J, and a
// digit.
INSTANTIATE_TEST_SUITE_P(Entries, InvalidCommand, ::testing::Values("\r", " \r", "K\r", "1\r"),
                         [](const auto& i) { return test::keysName(i.param); });

// G works in either case and switches both ways, while the question mark is used here to leave
// expert mode and bring the full menu back.
TEST_F(Menu, ExpertModeTogglesAndQuestionMarkTurnsItOff)
{
    rig.send("g\r").expect("Expert Mode On").expect("\b \b").expect("The Heartwynder - Expert Mode");
    rig.send("G\r").expect("Expert Mode Off").expect("Main Menu");
    rig.send("G\r").expect("Expert Mode On").expect("Expert Mode").send("?\r").expect("Main Menu");
    quit();
    EXPECT_EQ(rig.run(), 0);
}

TEST(MenuStart, ExpertModeIsOffAtEveryStartWhateverTheDropFileSays)
{
    DoorRig rig;
    DropFile drop;
    drop.line(22) = "Y";
    rig.writeDoor({}, drop);
    seedMember(rig);
    rig.expect("Password:").send("SECRET\r").expect("since your last log-on.").send(" ").expect("Main Menu").expect("Command? ").send("J\r");
    EXPECT_EQ(rig.run(), 0);
}

TEST_F(Menu, HelpWaitsForALetterAndShowsTheCommandsBox)
{
    rig.send("I\r").expect("Enter the Command you need help with: \x03\x03> ");
    // The digit, the blank and the exclamation mark are passed over, and the lower-case e is the
    // first key that chooses a box.
    rig.send("1 !e").expect("Read UserLog Help");
    rig.expectRow(9, std::string(5, ' ') + "\xd6" + std::string(67, '\xc4') + "\xb7");
    rig.expectRow(10, "     \xba E \x03\x03> User Log Display:  This command displays the last 200 users \xba");
    rig.expectRow(11, "     \xba       in reverse chronological sequence." + std::string(26, ' ') + "\xba");
    rig.expect("Press [Any Key] To Continue ").send("x").expect("Main Menu");
    quit();
    EXPECT_EQ(rig.run(), 0);
}

TEST_F(Menu, HelpForALetterAfterJShowsNothing)
{
    rig.send("I\r").expect("help with: ").send("K").expect("Main Menu");
    quit();
    EXPECT_EQ(rig.run(), 0);
    // The two searches agree when the first "Help" on screen is part of "Help!", or when neither
    // appears. A help box title showing up earlier would make them differ.
    EXPECT_EQ(rig.transcript().find("Help"), rig.transcript().find("Help!"));
}

// Help asked for in expert mode draws the full menu so the letters can be seen, and the expert
// prompt returns once the box is dismissed.
TEST_F(Menu, HelpInExpertModeShowsTheFullMenuFirst)
{
    rig.send("G\r").expect("Expert Mode On").expect("- Expert Mode");
    rig.send("I\r").expect("Main Menu").expect("help with: ").send("J").expect("Return To BBS Help");
    rig.expectRow(9, std::string(10, ' ') + "\xd6" + std::string(54, '\xc4') + "\xb7");
    rig.send("\r").expect("Expert Mode");
    quit();
    EXPECT_EQ(rig.run(), 0);
}

TEST_F(Menu, EveryHelpBoxFitsItsFrame)
{
    // The blank after each letter answers the key wait below the box, so the next round starts
    // from the menu.
    for (char c = 'A'; c <= 'J'; ++c) rig.send("I\r").expect("help with: ").send(std::string(1, c) + " ");
    quit();
    EXPECT_EQ(rig.run(), 0);
    // Each box row is frame, inner text, frame: the right side stands where the top's does.
    const std::string& t = rig.transcript();
    std::size_t at = 0;
    int boxes = 0;
    while ((at = t.find('\xd6', at)) != std::string::npos) {
        // A box runs from its top left corner to its bottom right one. Its width is taken from the
        // top edge: the box for E has 67 line characters and two corners, so 69. Rows that end
        // before the bottom corner are measured against that, which leaves out the bottom edge
        // itself.
        const std::size_t end = t.find('\xbd', at);
        ASSERT_NE(end, std::string::npos);
        std::size_t width = t.find('\xb7', at) - at + 1;
        for (std::size_t line = t.find("\r\n", at) + 2; t.find("\r\n", line) < end; line = t.find("\r\n", line) + 2) {
            const std::size_t first = t.find('\xba', line);
            const std::size_t last = t.find('\xba', first + 1);
            EXPECT_EQ(last - first + 1, width) << t.substr(line, last - line);
        }
        at = end;
        ++boxes;
    }
    // Without this count the loop would pass even if no box had been drawn.
    EXPECT_EQ(boxes, 10);
}

TEST_F(Menu, AnsiCallersGetTheColourForms)
{
    DoorRig ansi;
    DropFile drop;
    drop.line(20) = "GR";
    ansi.writeDoor({}, drop);
    seedMember(ansi);
    ansi.expect("Password").send("SECRET\r").expect("since your last log-on.").send(" ").expect("Command? ").send("G\r").expect("Expert Mode On");
    ansi.expect("\x1b[0;1;32mThe \x1b[0;1;31mH\x1b[0;1;35meartwynder  \x1b[0;1;32m- Expert Mode");
    // The numbers and the words around them are coloured separately, so each change of colour is
    // part of the expected text.
    ansi.expect("\x1b[0;1;33m[\x1b[0;1;31m0\x1b[0;1;33m used, \x1b[0;1;31m60\x1b[0;1;33m left]  ");
    ansi.send("J\r");
    EXPECT_EQ(ansi.run(), 0);
}

}  // namespace
}  // namespace hw
