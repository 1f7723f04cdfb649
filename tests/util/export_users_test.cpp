// Menu item C: the member list in USER.TXT.
#include <filesystem>

#include "tests/util/util_rig.h"

namespace hw::test {
namespace {

std::string head()
{
    // The name column is 33 wide here (16 letters and 17 spaces) and in entry() (32 and a space),
    // so the passwords start under their heading. Byte 0xCD is the double line of code page 437.
    return "\r\n" + std::string(78, '-') + "\r\n" + std::string(15, ' ') +
           "Heartwynder User List - Current As Of 12-20-2026\r\n" + std::string(78, '-') + "\r\n\r\n" +
           "User's REAL name" + std::string(17, ' ') + "Password" + std::string(5, ' ') + "Last Date On\r\n" +
           std::string(78, '\xcd') + "\r\n";
}

std::string foot(int page)
{
    // The form feed ends the page, and the line end after it already belongs to the next one.
    return "\r\n\r\n" + std::string(30, ' ') + "The HEARTWYNDER v2.0\r\n" + std::string(19, ' ') +
           "A list for the sysop: keep it where callers cannot read it.\r\n" + std::string(36, ' ') + "Page  " +
           std::to_string(page) + "\r\n\f\r\n";
}

std::string entry(const std::string& name, const std::string& stars, const std::string& date)
{
    // Three line ends an entry: 17 entries take 51, which with 7 from head() and 5 from foot()
    // make 63 before the first form feed.
    return "\r\n" + pad(name, 32) + " " + pad(stars, 12) + "  " + pad(date, 10) + "\r\n" + std::string(6, '\x16') + "\r\n";
}

class ExportUsers : public UtilRig {
protected:
    void writeMembers(int count, bool deletedLast)
    {
        // Record 1 is the header, so members take records 2 to count + 1. With 17 members and a
        // deleted one, the highest record is 19 and the next free 20.
        std::string users = usersHeader(count + (deletedLast ? 3 : 2), 1, count, "12-01-2026", count + (deletedLast ? 2 : 1));
        for (int i = 0; i < count; ++i) {
            TestMember m;
            m.record.name = "MEMBER " + std::to_string(i + 2);
            m.record.password = "PW" + std::to_string(i);
            users += m.usersDatBytes();
        }
        if (deletedLast) users += deletedMember();
        rig.writeFile("USERS.DAT", users);
    }
    void exportList()
    {
        toMenu().send("C\r").expectScreen("Press <Any Key> To Continue").send(" ");
        quit();
        // ASSERT leaves only this helper, so a caller still goes on to its own comparisons.
        ASSERT_EQ(run(), 0) << report;
    }
};

TEST_F(ExportUsers, NamesStarsAndDatesDeletedRecordsLeftOut)
{
    TestMember a, b;
    a.record.name = "ROSE";
    a.record.password = "TULIPS";
    a.record.lastDate = "03-04-2025";
    b.record.name = "SAM WISE";
    b.record.password = "X";
    // The deleted record lies between the two members, so the list must step over it rather than
    // stop there.
    rig.writeFile("USERS.DAT", usersHeader(5, 1, 3, "12-01-2026", 4) + a.usersDatBytes() + deletedMember() + b.usersDatBytes());
    exportList();
    EXPECT_EQ(rig.readFile("USER.TXT"),
              head() + entry("ROSE", "******", "03-04-2025") + entry("SAM WISE", "*", "11-30-2026") + foot(1));
    EXPECT_EQ(rig.readFile("USER.TXT").find("TULIPS"), std::string::npos);
    EXPECT_FALSE(rig.fileExists("USERTXT.TMP"));
}

TEST_F(ExportUsers, SeventeenMembersFillAPage)
{
    struct Case {
        int members;
        bool deletedLast;
        int pages;
        // A new page starts when another record follows the seventeenth member, even a deleted
        // one. That is why 17 members and a deleted record give a second page with head and foot
        // but no entry.
        int onLastPage;
    } cases[] = {{17, false, 1, 17}, {17, true, 2, 0}, {18, false, 2, 1}};
    for (const Case& c : cases) {
        writeMembers(c.members, c.deletedLast);
        exportList();
        std::string expected = head();
        for (int i = 0; i < c.members; ++i) {
            if (i == 17) expected += foot(1) + head();
            // The stars match the password's length: PW0 to PW9 have three characters, PW10
            // onwards four.
            expected += entry("MEMBER " + std::to_string(i + 2), std::string(i < 10 ? 3 : 4, '*'), "11-30-2026");
        }
        if (c.pages == 2 && c.members == 17) expected += foot(1) + head();
        expected += foot(c.pages);
        // The same folder serves all three runs, so the whole-file comparison also shows that an
        // export replaces the old list instead of adding to it.
        EXPECT_EQ(rig.readFile("USER.TXT"), expected) << c.members << (c.deletedLast ? " and a deleted record" : "");
    }
}

TEST_F(ExportUsers, AnExportThatCannotBeWrittenSaysSoAndKeepsTheFiles)
{
    writeMembers(2, false);
    const std::string users = rig.readFile("USERS.DAT");
    // A directory under the list's name lets the work file be written but makes the final rename
    // fail.
    std::filesystem::create_directory(rig.dir() + "/USER.TXT");
    // No quit() follows, because the run ends by itself with code 3 once the message is
    // acknowledged.
    toMenu().send("C\r").expectScreen("USER.TXT").expectScreen("Press <Any Key> To Continue").send(" ");
    EXPECT_EQ(run(), 3);
    EXPECT_EQ(report, "HW-UTIL: renaming USERTXT.TMP: Path/File access error (75). USER.TXT is as it was.");
    EXPECT_EQ(at(22, 5, 49), "renaming USERTXT.TMP: Path/File access error (75)");
    EXPECT_TRUE(std::filesystem::is_directory(rig.dir() + "/USER.TXT"));
    EXPECT_FALSE(rig.fileExists("USERTXT.TMP"));
    EXPECT_EQ(rig.readFile("USERS.DAT"), users);
}

}  // namespace
}  // namespace hw::test
