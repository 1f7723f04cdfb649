// Menu item D: the member editor.
#include "platform/pc_keys.h"
#include "platform/print_screen.h"
#include "tests/util/util_rig.h"

namespace hw::test {
namespace {

// Drives the member editor from the main menu with queued keys, then checks the screen and the
// bytes left in the data files. SetUp writes USERS.DAT, USERS.IDX and MATCH.DAT so that they agree
// on ROSE, SAM and TOM in records 2 to 4. A test queues keys, awaited screens and act() checks on
// the rig; they are played when run() starts the utility. File checks come after run() and compare
// with bytes built from the same TestMember values, so a change outside the edited fields fails
// too.
class Editor : public UtilRig {
protected:
    void SetUp() override
    {
        UtilRig::SetUp();
        rose.record.name = "ROSE";
        rose.record.city = "Tulsa, OK";
        rose.record.password = "TULIPS";
        // 3 + 71 + 1 letters give the 75 answers. The ends differ from the run of D, so an answer
        // list shifted by one place shows at once.
        rose.record.answers = "ABC" + std::string(71, 'D') + "Z";
        rose.record.bio = {"Likes long walks.", "", "", "", "", "", "", "Line eight."};
        sam.record.name = "SAM";
        tom.record.name = "TOM";
        // Record 1 is the header, so three members end at record 4 and the next free record is 5.
        header = usersHeader(5, 42, 3, "12-01-2026", 4);
        rig.writeFile("USERS.DAT", header + rose.usersDatBytes() + sam.usersDatBytes() + tom.usersDatBytes());
        rig.writeFile("USERS.IDX", indexHeader(4) + indexEntry("ROSE", 2) + indexEntry("SAM", 3) + indexEntry("TOM", 4));
        // Three characters per question: "...", "AB " and "C  " fill questions 1 to 3, and the
        // loop adds the other 72, blank up to 74 and "XYZ" at 75.
        std::string slots = "...AB C  ";
        for (int i = 4; i <= 75; ++i) slots += i == 75 ? "XYZ" : "   ";
        match = matchHeader(4) + matchRecord("ROSE", slots) + matchRecord("SAM") + matchRecord("TOM");
        rig.writeFile("MATCH.DAT", match);
    }
    DoorRig& toEditor() { return toMenu().send("D\r").expectScreen("The Heartwynder - User Editor").settle(); }
    // Records count from 1 and are 767 bytes long, so record(2) is ROSE and record 1 is the
    // header.
    std::string record(int n) { return recordOf(rig.readFile("USERS.DAT"), 767, static_cast<std::size_t>(n)); }

    TestMember rose, sam, tom;
    // Kept as written to disk, so that a test can show that an edit or a deletion left the header
    // record and MATCH.DAT byte for byte alone.
    std::string header, match;
};

// The header record is never a stop: the editor opens at record 2, and moving past either end
// wraps round between records 2 and 4.
TEST_F(Editor, ShowsARecordAndMovesThroughTheFile)
{
    toEditor().act([&] {
        EXPECT_EQ(at(2, 3, 6), "Record");
        EXPECT_EQ(at(2, 10, 11), " 2 of  4   ");
        EXPECT_EQ(at(4, 14, 32), pad("ROSE", 32));
        EXPECT_EQ(at(4, 64, 10), "11-30-2026");
        EXPECT_EQ(at(5, 18, 30), pad("Tulsa, OK", 30));
        EXPECT_EQ(at(6, 64, 5), "19:45");
        EXPECT_EQ(at(7, 13, 12), "******      ") << "the password never shows";
        EXPECT_EQ(row(7).find("TULIPS"), std::string::npos);
        EXPECT_EQ(at(11, 3, 17), "Likes long walks.");
        EXPECT_EQ(at(18, 3, 11), "Line eight.");
        EXPECT_EQ(cell(11, 3).attr, pc::attribute(pc::cyan));
        EXPECT_EQ(cell(4, 14).attr, pc::attribute(pc::white));
        EXPECT_EQ(cell(4, 3).attr, pc::attribute(pc::yellow));
        EXPECT_EQ(at(21, 3, 5), "<+/->");
        EXPECT_EQ(cell(21, 4).attr, pc::attribute(pc::brightGreen, pc::brown));
    });
    // From record 2 a step back lands on 4, TOM, and the next step forward wraps to 2, ROSE. Two
    // more steps reach 4 and a third wraps again.
    rig.send("-").settle().act([&] { EXPECT_EQ(at(4, 14, 3), "TOM"); });
    rig.send("+").settle().act([&] { EXPECT_EQ(at(4, 14, 4), "ROSE"); });
    rig.send("++").settle().act([&] { EXPECT_EQ(at(2, 10, 11), " 4 of  4   "); });
    rig.send("+").settle().act([&] { EXPECT_EQ(at(2, 10, 3), " 2 "); });
    // PgUp beeps three times; PgDn leaves the editor.
    rig.key(scan::PgUp).settle().act([&] { EXPECT_EQ(beeps(), 3); });
    rig.key(scan::PgDn).expectScreen(kCommand);
    quit();
    EXPECT_EQ(run(), 0);
}

TEST_F(Editor, UpAndDownShowTheAnswersAndPutTheScreenBack)
{
    // Filled while run() plays the script and read by later checks in the same script, so it has
    // to outlive the run() call.
    std::string before;
    toEditor().act([&] { before = rig.screen(); });
    rig.key(scan::Up).expectScreen("QUEST.DAT Answers").act([&] {
        EXPECT_EQ(at(6, 8, 3), " 1>");
        EXPECT_EQ(at(6, 13, 1), "A");
        EXPECT_EQ(cell(6, 13).attr, pc::attribute(pc::brightRed));
        EXPECT_EQ(at(8, 13, 1), "C");
        EXPECT_EQ(at(9, 13, 1), "D");
        EXPECT_EQ(cell(9, 13).attr, pc::attribute(pc::yellow));
        EXPECT_EQ(at(10, 64, 3), "75>");
        EXPECT_EQ(at(10, 69, 1), "Z");
        EXPECT_EQ(at(18, 26, 27), "Press <Any Key> To Continue");
    });
    // The whole screen is compared, so a leftover character of the answer box anywhere on it fails
    // the test.
    rig.send(" ").settle().act([&] { EXPECT_EQ(rig.screen(), before); });
    rig.key(scan::Down).expectScreen("MATCH.DAT Answers").act([&] {
        EXPECT_EQ(at(6, 12, 3), "...");
        EXPECT_EQ(at(7, 12, 3), "AB ");
        EXPECT_EQ(at(8, 12, 3), "C  ");
        EXPECT_EQ(at(9, 12, 3), "   ");
        EXPECT_EQ(at(10, 68, 3), "XYZ");
    });
    rig.send(" ").settle().act([&] { EXPECT_EQ(rig.screen(), before); });
    rig.send("Q").expectScreen(kCommand);
    quit();
    EXPECT_EQ(run(), 0);
}

// Walks the fields in editing order: name, last date, city, last time, password. The date loses
// "2026" to four backspaces and gains "2027"; city and time end up as they were. The closing
// comparison covers the full record, so the save must join the edited fields with the view count
// that changed on disk in between.
TEST_F(Editor, EditingTheFiveFieldsKeysAndAllKeepsADoorsChangeMeanwhile)
{
    toEditor().send("E").settle();
    // Name: the first key replaces the old value.
    rig.send("NEW NAME\r");
    // Last date: Right first (a beep at the end) keeps the value, then it is edited.
    rig.key(scan::Right).send("\b\b\b\b2027\r");
    // City: typed over, then TAB takes the old value back.
    rig.send("ZZZ\t");
    // Last time: Enter keeps it.
    rig.send("\r");
    // Password: stars only, of the typed value too.
    rig.send("NEWPW").settle().act([&] {
        EXPECT_EQ(at(7, 13, 12), "*****       ");
        EXPECT_EQ(cell(7, 13).attr, pc::attribute(pc::black, pc::lightGrey));
        EXPECT_EQ(at(5, 18, 9), "Tulsa, OK");
        EXPECT_EQ(cell(5, 18).attr, pc::attribute(pc::yellow));
        // A door counts a view of the profile while the sysop edits.
        std::string users = rig.readFile("USERS.DAT");
        // 767 skips the header record and 164 is the place of the three-character view count
        // within ROSE's record.
        users.replace(767 + 164, 3, "7  ");
        rig.writeFile("USERS.DAT", users);
    });
    // Escape ends the edit with the password line still open, and the typed value is kept: the
    // record below holds NEWPW.
    rig.send("\x1b").settle();
    rig.send("Q");
    quit();
    EXPECT_EQ(run(), 0);

    TestMember edited = rose;
    edited.record.name = "NEW NAME";
    edited.record.lastDate = "11-30-2027";
    edited.record.password = "NEWPW";
    edited.record.readCount = "7  ";
    EXPECT_EQ(record(2), edited.usersDatBytes());
    // The index entry follows the new name and still points to record 2, while SAM and TOM keep
    // their entries.
    EXPECT_EQ(rig.readFile("USERS.IDX"),
              indexHeader(4) + indexEntry("NEW NAME", 2) + indexEntry("SAM", 3) + indexEntry("TOM", 4));
    // A change of name does not reach MATCH.DAT, whose record still carries ROSE.
    EXPECT_EQ(rig.readFile("MATCH.DAT"), match);
    EXPECT_EQ(recordOf(rig.readFile("USERS.DAT"), 767, 1), header);
}

TEST_F(Editor, InsertOverwriteDeleteAndHomeInAField)
{
    toEditor().send("E");
    // Home comes first because a plain first key would replace the whole value; after a cursor key
    // the typed X is inserted instead.
    rig.key(scan::Home).send("X");                 // inserted at the start: XROSE
    rig.key(scan::Ins).send("Y");                  // overwrites R: XYOSE
    rig.key(scan::Del);                            // deletes O: XYSE
    // End puts the cursor behind the E of XYSE. Two steps left bring it onto the S, which Ctrl-G
    // deletes.
    rig.key(scan::End).send("\x13\x13\x07");       // Ctrl-S twice, Ctrl-G: XYE
    rig.send("\x1b").settle().send("Q");
    quit();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(record(2).substr(0, 32), pad("XYE", 32));
}

// The "+" moves to SAM in record 3 first, so that the deletion hits a record in the middle and
// both neighbours can be checked.
TEST_F(Editor, DeleteYesNoAndAnyOtherKey)
{
    toEditor().send("+D").expectScreen("You are about to DELETE this user.").act([&] {
        EXPECT_EQ(row(19).substr(0, 55), "Deleted records can NOT be recovered!  Continue? (Y/n) ");
    });
    rig.send("N").settle().act([&] {
        // The refusal is gone again by the time the screen settles, so it is looked up in the
        // record of printed text. The question fills 55 columns, which puts the message at column
        // 56.
        EXPECT_NE(printed.find("19,56:User NOT deleted!"), std::string::npos) << printed;
        EXPECT_EQ(row(19), std::string(80, ' '));
    });
    rig.send("Dx").settle().act([&] { EXPECT_EQ(rig.screen().find("DELETE this user"), std::string::npos); });
    rig.send("Dy").settle().send("Q");
    quit();
    EXPECT_EQ(run(), 0);
    // The record is overwritten in place, not removed, so TOM stays at record 4 and the header's
    // counts stay as they were.
    EXPECT_EQ(record(3), deletedMember());
    EXPECT_EQ(record(2), rose.usersDatBytes());
    // The index entry goes too, so that nobody logs on as SAM to the empty record.
    EXPECT_EQ(rig.readFile("USERS.IDX"),
              indexHeader(4) + indexEntry("ROSE", 2) + indexEntry("*DELETED*", 3) + indexEntry("TOM", 4));
    EXPECT_EQ(rig.readFile("MATCH.DAT"), match);
    EXPECT_EQ(recordOf(rig.readFile("USERS.DAT"), 767, 1), header);
}

TEST_F(Editor, NoMembersToEdit)
{
    // Replaces the file from SetUp by a header alone: no members, last record 1, next free 2. The
    // editor must then stop at a message and go back to the menu.
    rig.writeFile("USERS.DAT", usersHeader(2, 0, 0, "12-01-2026", 1));
    toMenu().send("D\r").expectScreen("There are NO Users to Edit yet!").send(" ");
    quit();
    EXPECT_EQ(run(), 0);
}

}  // namespace
}  // namespace hw::test
