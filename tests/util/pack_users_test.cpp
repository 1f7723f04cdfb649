// Menu item B: the member pack.
#include "platform/print_screen.h"
#include "tests/util/util_rig.h"
#include "util/member_pack.h"

namespace hw::test {
namespace {

// Checks the member pack in two steps: the cut-off date by itself, then the whole pack through the
// menu. A cut-off line needs ten characters, a month up to 12 and a day up to 31; zeros, slashes
// and even letters pass. The comparison goes by year, then month, then day, and a date equal to
// the cut-off is not before it. The fixture below uses these rules on five members, and its tests
// compare USERS.DAT, USERS.IDX and MATCH.DAT with the records that should remain.
TEST(CutOff, WhatIsAcceptedAndWhatComesBefore)
{
    struct Typed {
        std::string line;
        bool accepted;
    } typed[] = {{"06-01-1993", true},  {"13-01-1993", false}, {"6-1-1993", false}, {"00-00-1993", true},
                 {"12-32-1993", false}, {"12/31/1993", true},  {"06-01-93", false}, {"MM-DD-YYYY", true}};
    for (const Typed& t : typed) EXPECT_EQ(parseCutOff(t.line).has_value(), t.accepted) << t.line;

    // Parsed from a line that the loop above shows to be accepted, so the optional holds a value
    // here.
    const CutOff june = *parseCutOff("06-01-1993");
    struct Date {
        std::string lastDate;
        bool removed;
    } dates[] = {{"05-31-1993", true}, {"06-01-1993", false}, {"06-02-1993", false}, {"01-15-1994", false},
                 {"12-31-1992", true}, {"05-01-1994", false}, {"07-01-1992", true},  {"          ", true}};
    for (const Date& d : dates) EXPECT_EQ(lastOnBefore(d.lastDate, june), d.removed) << d.lastDate;
}

// Keeps the bytes of each member and match record, so that the expected files can be joined from
// the survivors. Index 0 in both vectors is record 2.
class PackUsers : public UtilRig {
protected:
    // Members 2 to 6: 3 and 5 were last on before June 1993; 6 is a record the editor
    // deleted long after, so its date keeps it.
    void SetUp() override
    {
        UtilRig::SetUp();
        const char* dates[] = {"06-01-1993", "05-31-1993", "01-15-1994", "12-31-1992", "07-04-1995"};
        // Five members end at record 6, so the next free record is 7. The call count 321 and the
        // last argument are there to show that a pack carries them over.
        std::string users = usersHeader(7, 321, 5, "11-11-2026", 6, " 7    ");
        std::string match = matchHeader(6);
        for (int i = 0; i < 5; ++i) {
            TestMember m;
            m.record.name = i == 4 ? "*DELETED*" : "MEMBER " + std::to_string(i + 2);
            m.record.lastDate = dates[i];
            members.push_back(m.usersDatBytes());
            // A different letter for each member, AAA to EEE, so answers that end up beside the
            // wrong name are noticed.
            matches.push_back(matchRecord(m.record.name, "..." + std::string(3, 'A' + static_cast<char>(i))));
            users += members.back();
            match += matches.back();
        }
        rig.writeFile("USERS.DAT", users);
        rig.writeFile("MATCH.DAT", match);
        // Does not fit the members on purpose: the pack has to build the index anew from the
        // records it keeps, and STALE must vanish.
        rig.writeFile("USERS.IDX", indexHeader(6) + indexEntry("STALE", 2));
    }
    void startPack(const std::string& cutOff) { toMenu().send("B\r").expectScreen("What cut off date").send(cutOff + "\r"); }

    std::vector<std::string> members, matches;
};

// Record 2 is dated on the cut-off day itself and stays. Records 3 and 5 go, and 2, 4 and 6 become
// 2, 3 and 4.
TEST_F(PackUsers, RemovesTheMembersLastOnBeforeTheCutOffAndClosesTheGaps)
{
    startPack("06-01-1993");
    rig.expectScreen("Users Found To Delete").act([&] {
        EXPECT_EQ(at(2, 4, 11), "Purge Date:");
        EXPECT_EQ(at(2, 16, 10), "06-01-1993");
        EXPECT_EQ(cell(2, 16).attr, pc::attribute(pc::white, pc::blue));
        EXPECT_EQ(at(2, 61, 17), "Pack User Utility");
        EXPECT_EQ(at(6, 3, 47), " 2 Users Found To Delete - Continue With Pack? ");
        EXPECT_EQ(row(7), std::string(80, '\x16'));
        EXPECT_EQ(row(8).substr(0, 47), "   " + pad("MEMBER 3", 32) + "  05-31-1993");
        EXPECT_EQ(row(9).substr(0, 47), "   " + pad("MEMBER 5", 32) + "  12-31-1992");
        EXPECT_TRUE(rig.fileExists("PURGE.TMP"));
        // The records to remove are noted in this work file, ten characters each, before the
        // question is answered.
        EXPECT_EQ(rig.readFile("PURGE.TMP"), num(3, 10) + num(5, 10));
    });
    rig.send("Y\r").expectScreen("Renaming Files ... DONE!").act([&] {
        EXPECT_EQ(row(8).substr(0, 45), "   MEMBER 3" + std::string(25, '.') + "  Deleted");
        EXPECT_EQ(at(6, 5, 27), "Press <Any Key> To Continue");
    });
    rig.send(" ");
    quit();
    EXPECT_EQ(run(), 0);

    // Member count, last record and next free record drop by two, and the date becomes the rig's
    // current day.
    EXPECT_EQ(rig.readFile("USERS.DAT"),
              usersHeader(5, 321, 3, "12-20-2026", 4, " 7    ") + members[0] + members[2] + members[4]);
    // The record numbers are the new ones: MEMBER 4 moves from 4 to 3, and the deleted record from
    // 6 to 4.
    EXPECT_EQ(rig.readFile("USERS.IDX"), indexHeader(4) + indexEntry("MEMBER 2", 2) + indexEntry("MEMBER 4", 3) +
                                             indexEntry("*DELETED*", 4));
    EXPECT_EQ(rig.readFile("MATCH.DAT"), matchHeader(4) + matches[0] + matches[2] + matches[4]);
    for (const char* work : {"USERS.TMP", "MATCH.TMP", "USERIDX.TMP", "PURGE.TMP", "REPLACE.JNL"})
        EXPECT_FALSE(rig.fileExists(work)) << work;
}

// A refused date leads back to the question, not to the menu, so one visit can hold several tries.
TEST_F(PackUsers, NoEmptyLineOrRefusedDatesLeaveEveryFileAsItWas)
{
    const std::string users = rig.readFile("USERS.DAT"), match = rig.readFile("MATCH.DAT"),
                      index = rig.readFile("USERS.IDX");
    // Refused twice, then accepted; then N.
    startPack("13-01-1993");
    rig.expectScreen("Incorrect Date Format").send(" ").expectScreen("What cut off date").send("6-1-1993\r");
    rig.expectScreen("Incorrect Date Format").send(" ").send("00-00-1993\r");
    // With 00-00-1993 as the cut-off, just the member last on in 1992 is earlier, so one is found.
    rig.expectScreen(" 1 Users Found To Delete").send("n\r").expectScreen("Press <Any Key> To Continue").send(" ");
    // An empty cut-off leaves at once.
    rig.expectScreen(kCommand).send("B\r").expectScreen("What cut off date").send("\r");
    quit();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(rig.readFile("USERS.DAT"), users);
    EXPECT_EQ(rig.readFile("MATCH.DAT"), match);
    EXPECT_EQ(rig.readFile("USERS.IDX"), index);
    // PURGE.TMP is already written when the question appears, so answering no has to remove it.
    for (const char* work : {"USERS.TMP", "MATCH.TMP", "USERIDX.TMP", "PURGE.TMP"}) EXPECT_FALSE(rig.fileExists(work));
}

TEST_F(PackUsers, RemovingEveryMemberLeavesEmptyFiles)
{
    startPack("01-01-2099");
    // Enter alone counts as yes. All five are found, the deleted record with its date of 1995
    // among them.
    rig.expectScreen(" 5 Users Found").send("\r").expectScreen("DONE!").send(" ");
    quit();
    EXPECT_EQ(run(), 0);
    // Only the header is left: no members, last record 1 and next free record 2, with the call
    // count kept.
    EXPECT_EQ(rig.readFile("USERS.DAT"), usersHeader(2, 321, 0, "12-20-2026", 1, " 7    "));
    EXPECT_EQ(rig.readFile("USERS.IDX"), indexHeader(1));
    EXPECT_EQ(rig.readFile("MATCH.DAT"), matchHeader(1));
}

TEST_F(PackUsers, AnEmptyMemberFileSaysSo)
{
    // With no members the cut-off question is skipped and the message comes at once.
    rig.writeFile("USERS.DAT", usersHeader(2, 5, 0, "11-11-2026", 1));
    toMenu().send("B\r").expectScreen("No Users in the Data Base Yet!").act([&] {
        EXPECT_EQ(at(23, 5, 27), "Press <Any Key >To Continue");
    });
    rig.send(" ");
    quit();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(rig.readFile("USERS.DAT"), usersHeader(2, 5, 0, "11-11-2026", 1));
    EXPECT_FALSE(rig.fileExists("USERS.TMP"));
}

// Absent match data does not stop the pack. The result is a match file with a header and no
// records, although three members remain.
TEST_F(PackUsers, AMissingMatchFileIsPackedAsAnEmptyOne)
{
    std::remove((rig.dir() + "/MATCH.DAT").c_str());
    startPack("06-01-1993");
    rig.expectScreen("Users Found").send("Y\r").expectScreen("DONE!").send(" ");
    quit();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(rig.readFile("MATCH.DAT"), matchHeader(1));
    // The header and the three remaining members make four records of 767 bytes.
    EXPECT_EQ(rig.readFile("USERS.DAT").size(), 4u * 767);
}

TEST_F(PackUsers, TypingBAsASmallLetterSelectsThePack)
{
    // The empty cut-off leaves the pack again, so this run changes nothing.
    toMenu().send("b\r").expectScreen("What cut off date").send("\r");
    quit();
    EXPECT_EQ(run(), 0);
}

}  // namespace
}  // namespace hw::test
