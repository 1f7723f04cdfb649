// Menu item A: the message base's listings, flags and pack.
#include <cmath>
#include <cstdio>

#include "platform/print_screen.h"
#include "tests/util/util_rig.h"

namespace hw::test {
namespace {

// Builds small message bases in memory, writes them as MSGS.IDX and MSGS.DAT, and checks the
// listings, the delete flag and the pack against them. A Mail is one message in readable form,
// where state 0 is new, 1 is read and 3 is flagged for deletion. mailFiles() turns a list of them
// into the bytes of both files and keeps each record apart, so that a test can put together the
// expected result from the pieces that survive. The fixture's write() puts them on disk,
// baseMenu() queues the way to a menu item, and run() plays the script.
struct Mail {
    std::string from, to;
    float state;
    std::vector<std::string> lines;
    std::string subject = "Hello";
};

// MSGS.IDX and MSGS.DAT holding the messages in order, their texts from record 2.
struct MailFiles {
    // The complete contents of both files, header records included.
    std::string idx, dat;
    std::vector<std::string> messages, texts;  // each message record, each message's line records
};

// Lays the texts one after another and notes in each message record where its text begins. With
// texts of 2, 1, 1, 3 and 1 lines, the first lines are records 2, 4, 5, 6 and 9, and the next free
// text record is 10.
MailFiles mailFiles(const std::vector<Mail>& mails, float atZero = 77)
{
    MailFiles f;
    // Record 1 of MSGS.DAT is the header, so the first text line goes to record 2.
    long r = 2;
    for (const Mail& m : mails) {
        // Takes r before it moves on, so the message points to the first of its own lines.
        f.messages.push_back(message(static_cast<float>(r), m.from, m.to, m.state, m.subject, "12-01-2026", "20:15", atZero));
        std::string text;
        for (std::size_t i = 0; i < m.lines.size(); ++i)
            text += line(i + 1 < m.lines.size() ? 99999.0f : 0.0f, m.lines[i], atZero);
        f.texts.push_back(text);
        r += static_cast<long>(m.lines.size());
    }
    // One header record plus the messages puts the next free record at size + 2: 7 for five
    // messages. Records are 136 bytes here and 104 in MSGS.DAT.
    f.idx = mailHeader(static_cast<float>(mails.size() + 2), 136);
    f.dat = mailHeader(static_cast<float>(r), 104);
    for (const auto& m : f.messages) f.idx += m;
    for (const auto& t : f.texts) f.dat += t;
    return f;
}

// A message record moved to a new first line.
std::string moved(const std::string& record, float firstLine)
{
    // The number of the first text line sits in bytes 4 to 7, and the rest of the record is copied
    // as it is.
    return record.substr(0, 4) + single(firstLine) + record.substr(8);
}

// The members vector holds what write() last put on disk, so files doubles as the expected
// contents after a run that should change nothing.
class MessageBase : public UtilRig {
protected:
    // The five messages cover the cases of the pack: two to keep, one to a name that the index
    // does not hold, one flagged for deletion and one from a sender shown as asterisks.
    void SetUp() override
    {
        UtilRig::SetUp();
        rig.writeFile("USERS.IDX", indexHeader(3) + indexEntry("ROSE", 2) + indexEntry("SAM", 3));
        mails = {{"ROSE", "SAM", 1, {"Hi Sam,", "see you at eight."}, "Dinner"},
                 {"SAM", "ROSE", 0, {"Gladly."}, "Re: Dinner"},
                 {"ROSE", "GONE", 0, {"Are you there?"}, "Hello?"},
                 {"SAM", "ROSE", 3, {"One", "two", "three"}, "Killed"},
                 {std::string(32, '*'), "ROSE", 1, {"From a deleted member"}, "Old"}};
        write();
    }
    // Has to be called again after a change to mails, or the disk and files still hold the old
    // messages.
    void write()
    {
        files = mailFiles(mails);
        rig.writeFile("MSGS.IDX", files.idx);
        rig.writeFile("MSGS.DAT", files.dat);
    }
    // Starts from the main menu, so it is for the first visit in a run; later visits send "A"
    // themselves.
    DoorRig& baseMenu(const std::string& choice)
    {
        return toMenu().send("A\r").expectScreen("[2] Show Messages").send(choice + "\r");
    }

    std::vector<Mail> mails;
    MailFiles files;
};

TEST_F(MessageBase, TheMenuAndItsPrompt)
{
    toMenu().send("A\r").expectScreen("[2] Show Messages").act([&] {
        EXPECT_EQ(at(10, 3, 75), " [1] Show Message Headers     [2] Show Messages     [3] Pack Message Base  ");
        EXPECT_EQ(row(18).substr(0, 30), "(21:07) Command? <Q> To Quit: ");
    });
    rig.send("Q\r");
    quit();
    EXPECT_EQ(run(), 0);
}

// Five messages make two pages, 1 to 3 and then 4 and 5. The second page needs no further question
// and closes with the end message.
TEST_F(MessageBase, HeaderListingAsksForMoreAfterEveryThirdMessage)
{
    baseMenu("1").expectScreen("MORE - (Y)es (N)o").act([&] {
        const std::string s = rig.screen();
        EXPECT_NE(s.find("   FROM: " + pad("ROSE", 32) + std::string(13, ' ') + "Date: 12-01-2026"), std::string::npos) << s;
        EXPECT_NE(s.find("     TO: " + pad("SAM", 32) + std::string(13, ' ') + "Time: 20:15"), std::string::npos);
        EXPECT_NE(s.find("SUBJECT: " + pad("Dinner", 45) + "Read: Yes"), std::string::npos);
        EXPECT_NE(s.find("SUBJECT: " + pad("Re: Dinner", 45) + "Read: No"), std::string::npos);
        EXPECT_NE(s.find("Msg # 3"), std::string::npos);
        // Shows that the listing really pauses after message 3 and has not drawn ahead.
        EXPECT_EQ(s.find("Msg # 4"), std::string::npos);
        EXPECT_EQ(at(3, 1, 27), " Listing of Message Headers");
    });
    rig.send("Y").expectScreen("End Of Messages").act([&] {
        // Message 4 has state 3, which is listed in place of Yes or No.
        EXPECT_NE(rig.screen().find("Read: Delete Flagged"), std::string::npos);
        EXPECT_NE(rig.screen().find("Msg # 5"), std::string::npos);
        EXPECT_EQ(at(24, 1, 27), "Press <Any Key> To Continue");
        EXPECT_EQ(cell(23, 6).attr, pc::attribute(pc::brightCyan + pc::blink));
    });
    rig.send(" ");
    quit();
    EXPECT_EQ(run(), 0);
}

TEST_F(MessageBase, NoMailSaysSo)
{
    // A next free record of 2 means that nothing follows the header. Both listings must then show
    // the message and go back to the main menu, which is why "A" is sent again.
    rig.writeFile("MSGS.IDX", mailHeader(2, 136));
    rig.writeFile("MSGS.DAT", mailHeader(2, 104));
    baseMenu("1").expectScreen("No Mail In Message Base Yet!").send(" ");
    rig.send("A\r").expectScreen("[2] Show Messages").send("2\r").expectScreen("No Mail In Message Base Yet!").send(" ");
    quit();
    EXPECT_EQ(run(), 0);
}

// Flags message 1, takes the flag away in a second visit and compares both files byte for byte.
// Message 1 was read before, but undeleting makes it new: its state goes from 1 to 3 to 0.
TEST_F(MessageBase, ShowMessagesThenDeleteAndUndeleteLeaveANewMessage)
{
    baseMenu("2").expectScreen("NEXT MESSAGE").act([&] {
        EXPECT_EQ(at(4, 1, 8), "     TO:");
        EXPECT_EQ(at(4, 11, 3), "SAM");
        EXPECT_EQ(at(5, 11, 4), "ROSE");
        EXPECT_EQ(at(6, 11, 6), "Dinner");
        EXPECT_EQ(at(4, 64, 10), "12-01-2026");
        EXPECT_EQ(at(5, 64, 5), "20:15");
        EXPECT_EQ(at(6, 64, 3), "Yes");
        EXPECT_EQ(at(8, 1, 8), "Msg. # 1");
        EXPECT_EQ(at(10, 1, 7), "Hi Sam,");
        EXPECT_EQ(at(11, 1, 17), "see you at eight.");
        EXPECT_EQ(cell(10, 1).attr, pc::attribute(pc::cyan));
        EXPECT_EQ(row(25).substr(0, 47), "NEXT MESSAGE - (Y)es (N)o (D)elete Message     ");
    });
    // After the answer the display moves on to message 2, "Gladly.", where N ends it.
    rig.send("D").expectScreen("Delete this Message? (Y/N)").send("Y").expectScreen("Gladly.").send("N");
    rig.expectScreen("Press Any Key To Continue").send(" ");
    // The next display offers U for the flagged message, and takes the flag away.
    rig.send("A\r").expectScreen("[2] Show Messages").send("2\r").expectScreen("Delete Flagged").act([&] {
        EXPECT_EQ(row(25).substr(0, 43), "NEXT MESSAGE - (Y)es (N)o (U)ndelete Messag");
    });
    rig.send("U").expectScreen("Undelete this Message? (Y/N)").send("Y").expectScreen("Gladly.").send("N");
    rig.expectScreen("Press Any Key To Continue").send(" ");
    quit();
    EXPECT_EQ(run(), 0);
    std::string expected = files.idx;
    // 136 skips the header record, and 132 is the place of the state in message 1, the last four
    // bytes of its record.
    expected.replace(136 + 132, 4, single(0.0f));  // read before, new now
    EXPECT_EQ(rig.readFile("MSGS.IDX"), expected);
    EXPECT_EQ(rig.readFile("MSGS.DAT"), files.dat);
}

TEST_F(MessageBase, NoAtMoreInALongMessageShowsTheNextMessagesOwnText)
{
    std::vector<std::string> longText;
    for (int i = 1; i <= 15; ++i) longText.push_back("Line " + std::to_string(i));
    mails = {{"ROSE", "SAM", 0, longText}, {"SAM", "ROSE", 0, {"The reply."}}};
    write();
    baseMenu("2").expectScreen("MORE - (Y)es (N)o").act([&] {
        EXPECT_EQ(at(22, 1, 7), "Line 13");
        EXPECT_EQ(at(23, 1, 7), "       ");
    });
    rig.send("N").expectScreen("NEXT MESSAGE").send("Y").expectScreen("The reply.").act([&] {
        EXPECT_EQ(at(10, 1, 10), "The reply.");
    });
    rig.send("Y").expectScreen("End Of Messages").send(" ");
    quit();
    EXPECT_EQ(run(), 0);
}

// Of five messages the first two stay. They hold three text lines, so the packed files end with
// next free records 4 and 5, and the old files survive as the two BAK files.
TEST_F(MessageBase, PackDropsKilledAndOrphanedMessagesAndKeepsTheRestInOrder)
{
    baseMenu("3").expectScreen("Packable Messages Found").expectScreen("Do you wish to continue with Pack?").act([&] {
        EXPECT_EQ(at(23, 5, 25), "3 Packable Messages Found");
    });
    rig.send("Y").expectScreen("Packing and Rebuilding Complete").act([&] {
        EXPECT_EQ(at(22, 5, 29), "3 Messages Have Been Removed.");
        EXPECT_EQ(row(9).substr(0, 79), "\x10   TO: " + pad("GONE", 15) + "   FROM: " + pad("ROSE", 15) +
                                            "   SUB: Hello?     ... Purged" + std::string(3, ' '));
        // The sender's 32 asterisks are cut to the 15 columns of the list. 8 columns before the TO
        // name, 15 for it and 9 before the FROM name make the offset 32.
        EXPECT_EQ(row(11).substr(32, 15), std::string(15, '*'));
    });
    rig.send(" ");
    quit();
    EXPECT_EQ(run(), 0);
    // The second message begins behind the two lines of the first, at record 4. That is where it
    // was before, since the removed messages all came later.
    EXPECT_EQ(rig.readFile("MSGS.IDX"), mailHeader(4, 136) + files.messages[0] + moved(files.messages[1], 4));
    EXPECT_EQ(rig.readFile("MSGS.DAT"), mailHeader(5, 104) + files.texts[0] + files.texts[1]);
    EXPECT_EQ(rig.readFile("IDX.BAK"), files.idx);
    EXPECT_EQ(rig.readFile("MSGS.BAK"), files.dat);
    // The work files and the journal must be gone once the new files are in place.
    for (const char* work : {"MSGS.TMP", "IDX.TMP", "REPLACE.JNL"}) EXPECT_FALSE(rig.fileExists(work));
}

TEST_F(MessageBase, NothingToPackOrNoAtTheQuestionChangesNothing)
{
    baseMenu("3").expectScreen("Do you wish to continue with Pack?").send("N").settle();
    // Runs while the utility is back at its menu, so the second pack in the same run meets a
    // message base with nothing to remove.
    rig.act([&] {
        // The list copies both messages before the vector is overwritten, so taking them from
        // mails itself works.
        mails = {mails[0], mails[1]};
        write();
    });
    rig.send("A\r").expectScreen("[2] Show Messages").send("3\r");
    rig.expectScreen("Message Base Does Not Need Packing At This Time!").send(" ");
    quit();
    EXPECT_EQ(run(), 0);
    // Here files holds the two-message version from the second write(). That the first answer, N,
    // changed nothing shows in the absent BAK files below.
    EXPECT_EQ(rig.readFile("MSGS.IDX"), files.idx);
    EXPECT_EQ(rig.readFile("MSGS.DAT"), files.dat);
    for (const char* work : {"MSGS.TMP", "IDX.TMP", "MSGS.BAK", "IDX.BAK"}) EXPECT_FALSE(rig.fileExists(work));
}

// Each case damages one value and expects the report to name the file, the step and the error
// number, with both mail files left exactly as damaged. In the first case the lines in records 3
// to 9 all say that more follows, so the text of message 1 runs off the end. In the last, 2.5 is
// no whole record number.
TEST_F(MessageBase, DamagedMailIsReportedAndLeftAsItWas)
{
    struct Case {
        std::string what;
        std::function<void(MailFiles&)> damage;
        std::string report;
    } cases[] = {
        {"a text that never ends",
         [](MailFiles& f) { f.dat.replace(104 * 2 + 4, 4, single(99999.0f)); f.dat.replace(104 * 3 + 4, 4, single(99999.0f));
                            f.dat.replace(104 * 4 + 4, 4, single(99999.0f)); f.dat.replace(104 * 5 + 4, 4, single(99999.0f));
                            f.dat.replace(104 * 6 + 4, 4, single(99999.0f)); f.dat.replace(104 * 7 + 4, 4, single(99999.0f));
                            f.dat.replace(104 * 8 + 4, 4, single(99999.0f)); },
         "HW-UTIL: copying the text of message #1 (its text never ends) from MSGS.DAT: Bad record number (63). "
         "Every old file is as it was."},
        {"a next free that is not a number",
         [](MailFiles& f) { f.idx.replace(0, 4, single(std::nanf(""))); },
         "HW-UTIL: reading the next free record in record 1 of MSGS.IDX: Bad record number (63). "
         "No file was changed."},
        {"a first line that names no line record",
         [](MailFiles& f) { f.idx.replace(136 + 4, 4, single(2.5f)); },
         "HW-UTIL: copying the text of message #1 (its first line is no line record) from MSGS.DAT: Bad record number "
         "(63). Every old file is as it was."},
    };
    // Builds fresh files for each case, so the damage of one does not carry over into the next.
    for (Case& c : cases) {
        MailFiles f = mailFiles(mails);
        c.damage(f);
        rig.writeFile("MSGS.IDX", f.idx);
        rig.writeFile("MSGS.DAT", f.dat);
        baseMenu("3");
        // Damage in a text comes to light while copying, after the question, so Y is needed first.
        // The next free record is read earlier, and that case stops before the question.
        if (c.report.find("copying") != std::string::npos)
            rig.expectScreen("Do you wish to continue with Pack?").send("Y");
        rig.expectScreen("Press <Any Key> To Continue").send(" ");
        EXPECT_EQ(run(), 3) << c.what;
        EXPECT_EQ(report, c.report) << c.what;
        EXPECT_EQ(rig.readFile("MSGS.IDX"), f.idx) << c.what;
        EXPECT_EQ(rig.readFile("MSGS.DAT"), f.dat) << c.what;
        for (const char* work : {"MSGS.TMP", "IDX.TMP", "MSGS.BAK", "IDX.BAK"}) EXPECT_FALSE(rig.fileExists(work));
    }
}

// With no index to look names up in, each message could pass for an orphan. The pack therefore has
// to stop before its question and must not create an empty index on the way.
TEST_F(MessageBase, APackWithoutTheMemberIndexPurgesNothing)
{
    std::remove((rig.dir() + "/USERS.IDX").c_str());
    baseMenu("3").expectScreen("Press <Any Key> To Continue").send(" ");
    EXPECT_EQ(run(), 3);
    EXPECT_EQ(report, "HW-UTIL: opening USERS.IDX: File not found (53). No file was changed.");
    EXPECT_EQ(rig.readFile("MSGS.IDX"), files.idx);
    EXPECT_FALSE(rig.fileExists("USERS.IDX"));
}

TEST_F(MessageBase, ShowMessagesWithoutTheMailFilesMakesNone)
{
    std::remove((rig.dir() + "/MSGS.IDX").c_str());
    std::remove((rig.dir() + "/MSGS.DAT").c_str());
    baseMenu("2").expectScreen("Press <Any Key> To Continue").send(" ");
    EXPECT_EQ(run(), 3);
    // MSGS.IDX is opened first, so it is the one named although both files are gone.
    EXPECT_EQ(report, "HW-UTIL: opening MSGS.IDX: File not found (53). No file was changed.");
    EXPECT_FALSE(rig.fileExists("MSGS.IDX"));
    EXPECT_FALSE(rig.fileExists("MSGS.DAT"));
}

}  // namespace
}  // namespace hw::test
