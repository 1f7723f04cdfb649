// Whole calls: John writes to Mary, Mary logs on, reads, browses John and kills and
// keeps; each finds what the other left, and the files hold exactly the records the
// layout defines.
#include <gtest/gtest.h>

#include <limits>

#include "tests/datafiles/test_records.h"
#include "tests/mail/mail_fixture.h"

namespace hw::test {
namespace {

constexpr std::size_t kMember = 767;

class MailCalls : public ::testing::Test {
protected:
    void SetUp() override
    {
        seedMember(setup, john());
        seedMember(setup, mary());
        setup.writeFile("QUEST.DAT", clubQuestions());
    }
    std::string readCountOf(int record) const
    {
        return recordOf(setup.readFile("USERS.DAT"), kMember, static_cast<std::size_t>(record)).substr(164, 3);
    }
    DoorRig setup;
};

TEST_F(MailCalls, JohnWritesToMaryWhoReadsKillsKeepsAndBrowsesHim)
{
    // Another node left John a message first.
    storeDirectly(setup.dir(), {"ROSE RED", "JOHN SMITH", "12-19-2026", "08:00", "Hi John", {"Hello."}});

    DoorRig a(setup.dir());
    a.writeDoor({}, dropFor("JOHN SMITH"));
    a.expect("Password:").send("SECRET\r");
    // One new message and none saved: "piece" after 1, "pieces" after 0.
    a.expect("You have 1 new piece of mail in your mailbox!").expect("You have 0 pieces of saved mail in your mailbox.");
    a.expect("since your last log-on.").send(" ").expect("Command? ");
    // Four names that are nobody's end the command.
    a.send("D\r").expect("Send Mail");
    for (int i = 1; i <= 4; ++i) {
        const std::string name = "NOBODY " + std::to_string(i);
        a.expect("Send Message TO: ").send(name + "\r").expect(name + " is not a user yet!").expect("To Continue").send(" ");
    }
    a.expect("Command? ");
    // His own name is refused and asked again; Mary's, typed in lower case, is found.
    a.send("D\r").expect("Send Message TO: ").send("John Smith\r").expect("You cannot send mail to yourself!");
    a.expect("To Continue").send(" ");
    a.expect("Send Message TO: ").send("mary jones\r").expect("45 letters max.) ").send("  Coffee at noon?  \r");
    a.expect("     TO: MARY JONES" + std::string(25, ' ') + "DATE: 12-20-2026");
    a.expect("on a vacant line to terminate text entry.").send("Dear Mary,\r").send("See you there.\r").send("\r");
    a.expect("Editor Command? ").send("S\r").expect("Saving Your Message ......... Saved!");
    // No utilities in the rig: the BBS is not told, the message is kept all the same.
    a.expect("Message Has Been Saved in The Heartwynder.  Can Not Import").expect("To Continue").send(" ");
    a.expect("Command? ");
    sendMail(a, "MARY JONES", "Cat", {"P.S. Bring the cat."});
    a.expect("To Continue").send(" ").expect("Command? ").send("J\r");
    ASSERT_EQ(a.run(), 0);

    EXPECT_EQ(setup.readFile("MSGS.DAT"), datHeader(6) + lineRecord(3, false, "Hello.") +
                                              lineRecord(5, true, "Dear Mary,") + lineRecord(5, false, "See you there.") +
                                              lineRecord(6, false, "P.S. Bring the cat."));
    EXPECT_EQ(setup.readFile("MSGS.IDX"),
              idxHeader(5) + messageRecord(2, "ROSE RED", "JOHN SMITH", "12-19-2026", "08:00", "Hi John", 0) +
                  messageRecord(3, "JOHN SMITH", "MARY JONES", "12-20-2026", "21:07", "Coffee at noon?", 0) +
                  messageRecord(5, "JOHN SMITH", "MARY JONES", "12-20-2026", "21:07", "Cat", 0));

    DoorRig b(setup.dir());
    b.writeDoor({}, dropFor("MARY JONES"));
    b.expect("Password:").send("ROSE\r").expect("You have 2 new pieces of mail in your mailbox!");
    b.expect("since your last log-on.").send(" ").expect("Command? ");
    b.send("C\r").expect("Read Your Mail").expect("Searching the mail bag ... Please Wait ...");
    b.expect("Read Mail - [N]ext Message  [Q]uit  [K]ill  [B]rowse ");
    b.expectRow(8, "      FROM: " + padded("JOHN SMITH", 32) + std::string(13, ' ') + "DATE: 12-20-2026");
    b.expectRow(9, "        TO: " + padded("MARY JONES", 32) + std::string(13, ' ') + "TIME: 21:07");
    b.expectRow(10, "   SUBJECT: " + padded("Coffee at noon?", 45) + "READ: No");
    b.expectRow(11, std::string(80, '\x16')).expectRow(13, "Dear Mary,").expectRow(14, "See you there.");
    // Browse: John's profile at full field width, his answers written out.
    b.send("B").expect("Browse Other Members' Profiles").expect("         Name: JOHN SMITH" + std::string(22, ' '));
    b.expect("A member the tests made.").expect("To Continue").send(" ");
    b.expect("     B. Gay").expect("MORE? (Y)es  (N)o ").send("Y").expect("Do you like cats?").expect("To Continue").send(" ");
    // The same message again; Kill it, then Quit on the next.
    b.expect("Read Your Mail").expect("Dear Mary,").expect("[B]rowse ").send("K");
    b.expect("P.S. Bring the cat.").expect("[B]rowse ").send("Q").expect("Command? ").send("J\r");
    ASSERT_EQ(b.run(), 0);
    // John's message to him was never shown to Mary.
    EXPECT_EQ(b.transcript().find("Hello."), std::string::npos);
    const std::string idx = setup.readFile("MSGS.IDX");
    EXPECT_EQ(recordOf(idx, 136, 2).substr(132), single(0));
    EXPECT_EQ(recordOf(idx, 136, 3).substr(132), single(3));
    EXPECT_EQ(recordOf(idx, 136, 4).substr(132), single(1));
    // Only the state changed.
    EXPECT_EQ(recordOf(idx, 136, 4).substr(0, 132),
              messageRecord(5, "JOHN SMITH", "MARY JONES", "12-20-2026", "21:07", "Cat", 1).substr(0, 132));
    EXPECT_EQ(readCountOf(2), " 1 ");

    // Mary again: the kept message is saved mail, the killed one is gone from her box.
    DoorRig b2(setup.dir());
    b2.writeDoor({}, dropFor("MARY JONES"));
    b2.expect("Password:").send("ROSE\r").expect("You have 1 piece of saved mail in your mailbox.");
    b2.expect("Sorry, you don't have any new mail today!").expect("since your last log-on.").send(" ");
    b2.expect("Command? ").send("C\r").expect("READ: Yes").expect("P.S. Bring the cat.").send("N");
    b2.expect(" END OF MESSAGES ").expect("To Continue").send(" ").expect("Command? ").send("J\r");
    ASSERT_EQ(b2.run(), 0);
    EXPECT_EQ(b2.transcript().find("See you there."), std::string::npos);

    // John hears of Mary's look at his profile once; the counter is 0 after.
    DoorRig a2(setup.dir());
    a2.writeDoor({}, dropFor("JOHN SMITH"));
    a2.expect("Password:").send("SECRET\r").expect("Your Heartwynder Profile has been read 1 times since your last log-on.");
    a2.send(" ").expect("Command? ").send("J\r");
    ASSERT_EQ(a2.run(), 0);
    EXPECT_EQ(readCountOf(2), " 0 ");
}

TEST_F(MailCalls, ALongMessagePagesAndASenderWhoLeftIsSaid)
{
    NewMessage m{"GONE MEMBER", "JOHN SMITH", "12-19-2026", "08:00", "Ten lines", {}};
    for (int i = 1; i <= 10; ++i) m.lines.push_back("line " + std::to_string(i));
    storeDirectly(setup.dir(), m);
    DoorRig a(setup.dir());
    a.writeDoor({}, dropFor("JOHN SMITH"));
    logOn(a, "SECRET");
    // Nine lines on rows 13 to 21, a key, the tenth at row 13.
    a.send("C\r").expect("line 9").expect("To Continue").expectRow(21, "line 9").send(" ");
    a.expect("line 10").expect("[B]rowse ").expectRow(13, "line 10").send("B");
    // The same message again after four seconds, from its first page.
    a.expect("GONE MEMBER is no longer an active user!").expect("line 9").expect("To Continue").send(" ");
    a.expect("[B]rowse ").send("N");
    a.expect(" END OF MESSAGES ").expect("To Continue").send(" ").expect("Command? ").send("J\r");
    ASSERT_EQ(a.run(), 0);
    EXPECT_EQ(recordOf(setup.readFile("MSGS.IDX"), 136, 2).substr(132), single(1));
}

TEST_F(MailCalls, AnEmptyMailboxAndAnEmptyMessage)
{
    DoorRig a(setup.dir());
    a.writeDoor({}, dropFor("JOHN SMITH"));
    logOn(a, "SECRET");
    // A pair that does not exist yet is created empty, and holds no mail for him.
    a.send("C\r").expect("Sorry, you don't have any mail today.").expect("Have you replied to all your old mail?");
    a.expect("To Continue").send(" ").expect("Command? ");
    // Save before a line was typed: the message is stored with one empty line.
    a.send("D\r").expect("Send Message TO: ").send("MARY JONES\r").expect("max.) ").send("Nothing to say\r");
    a.expect("terminate text entry.").send("\r").expect("Editor Command? ").send("S\r").expect(" Saved!");
    a.expect("To Continue").send(" ").expect("Command? ");
    // An empty subject or recipient ends the command with nothing stored.
    a.send("D\r").expect("Send Message TO: ").send("MARY JONES\r").expect("max.) ").send("\r").expect("Command? ");
    a.send("D\r").expect("Send Message TO: ").send("\r").expect("Command? ").send("J\r");
    ASSERT_EQ(a.run(), 0);
    EXPECT_EQ(setup.readFile("MSGS.DAT"), datHeader(3) + lineRecord(3, false, ""));
    EXPECT_EQ(setup.readFile("MSGS.IDX"),
              idxHeader(3) + messageRecord(2, "JOHN SMITH", "MARY JONES", "12-20-2026", "21:07", "Nothing to say", 0));
}

TEST_F(MailCalls, AFullMessageBaseTakesNoMore)
{
    setup.writeFile("MSGS.DAT", datHeader(99951));
    setup.writeFile("MSGS.IDX", idxHeader(2));
    DoorRig a(setup.dir());
    a.writeDoor({}, dropFor("JOHN SMITH"));
    logOn(a, "SECRET");
    a.send("D\r").expect("Sorry ... There is no room for more mail!");
    a.expect("Please notify the SysOp that the Message Base needs to be packed!").expect("To Continue").send(" ");
    a.expect("Command? ").send("J\r");
    ASSERT_EQ(a.run(), 0);
    EXPECT_EQ(a.transcript().find("Send Message TO:"), std::string::npos);
    // At exactly 99950 a message is still taken.
    setup.writeFile("MSGS.DAT", datHeader(99950));
    DoorRig b(setup.dir());
    logOn(b, "SECRET");
    sendMail(b, "MARY JONES", "Last one", {"Fits."});
    b.expect("To Continue").send(" ").expect("Command? ").send("J\r");
    ASSERT_EQ(b.run(), 0);
    EXPECT_EQ(recordOf(setup.readFile("MSGS.DAT"), 104, 1), datHeader(99951));
}

TEST_F(MailCalls, BrowseByNameOrListAndCountEachView)
{
    DoorRig a(setup.dir());
    a.writeDoor({}, dropFor("JOHN SMITH"));
    logOn(a, "SECRET");
    a.send("B\r").expect("Browse Other Members' Profiles").expect("? To List> ").send("?\r");
    a.expect("Member's Name" + std::string(19, ' ') + "City/Province").expect(padded("JOHN SMITH", 32) + padded("Springfield, IL", 30) + "  12-20-2026");
    a.expect(padded("MARY JONES", 32) + padded("Lakeside, OR", 30) + "  11-30-2026").expect("To Continue").send(" ");
    // Lower case is found; the browse form of the profile is trimmed.
    a.expect("? To List> ").send("mary jones\r").expect("         Name: MARY JONES\r\n").expect("To Continue").send(" ");
    // N at the questions' page: the profile's last key, then the command's.
    a.expect("MORE? (Y)es  (N)o ").send("N").expect("To Continue").send(" ").expect("To Continue").send(" ");
    a.expect("? To List> ").send("mary jones\r").expect("MARY JONES").expect("To Continue").send(" ");
    a.expect("MORE? ").send("N").expect("To Continue").send(" ").expect("To Continue").send(" ");
    // Four names that lead nowhere end the command.
    for (int i = 0; i < 4; ++i) a.expect("? To List> ").send("NOBODY\r").expect("NOBODY is not a user yet!");
    a.expect("Command? ").send("J\r");
    ASSERT_EQ(a.run(), 0);
    EXPECT_EQ(readCountOf(3), " 2 ");
}

// A damaged header ends the call through the error handler with the file's error; damaged
// messages are read past, and a chain that never ends stops at the end of the text.
TEST_F(MailCalls, DamagedMailFilesAreRefusedOrReadPast)
{
    setup.writeFile("MSGS.IDX", single(std::numeric_limits<float>::quiet_NaN()) + std::string(132, '\0'));
    setup.writeFile("MSGS.DAT", datHeader(2));
    DoorRig a(setup.dir());
    a.writeDoor({}, dropFor("JOHN SMITH"));
    a.expect("Password:").send("SECRET\r").expect("Error in Module DORLINK. Error # =  63");
    EXPECT_EQ(a.run(), 3);

    // Next free past the end of the index; a first line nowhere; a chain that never ends.
    setup.writeFile("MSGS.IDX", idxHeader(9000) +
                                    messageRecord(-4, "ROSE RED", "JOHN SMITH", "12-19-2026", "08:00", "Nowhere", 0) +
                                    messageRecord(2, "ROSE RED", "JOHN SMITH", "12-19-2026", "08:00", "Endless", 0));
    setup.writeFile("MSGS.DAT", datHeader(4) + lineRecord(4, true, "first") + lineRecord(4, true, "second") +
                                    lineRecord(4, true, "beyond the text"));
    DoorRig b(setup.dir());
    b.expect("Password:").send("SECRET\r").expect("You have 2 new pieces of mail in your mailbox!");
    b.expect("since your last log-on.").send(" ").expect("Command? ").send("C\r");
    b.expect("SUBJECT: Nowhere").expect("[B]rowse ").send("N");
    b.expect("SUBJECT: Endless").expect("second").expect("[B]rowse ").send("N");
    b.expect(" END OF MESSAGES ").expect("To Continue").send(" ").expect("Command? ").send("J\r");
    ASSERT_EQ(b.run(), 0);
    EXPECT_EQ(b.transcript().find("beyond the text"), std::string::npos);
}

}  // namespace
}  // namespace hw::test
