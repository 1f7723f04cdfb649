// Menu items 5 and 6: MATCH.DAT and USERS.IDX rebuilt from USERS.DAT.
#include <cstdio>

#include "tests/util/util_rig.h"

namespace hw::test {
namespace {

// Rebuilds USERS.IDX with menu item 6 and MATCH.DAT with item 5, and compares the results with
// what USERS.DAT alone can give. The fixture starts with an index and a match file that do not fit
// the members, so old contents that slip through are caught. rebuild() plays one complete run for
// an item and checks that USERS.DAT stays untouched. The last test damages one header field at a
// time and expects the run to stop with a report and the files unchanged.
class Rebuild : public UtilRig {
protected:
    // Members in records 2 to 4, record 3 deleted.
    void SetUp() override
    {
        UtilRig::SetUp();
        TestMember a, c;
        a.record.name = "ROSE";
        c.record.name = "SAM";
        users = usersHeader(5, 10, 3, "12-01-2026", 4) + a.usersDatBytes() + deletedMember() + c.usersDatBytes();
        rig.writeFile("USERS.DAT", users);
        // A wrong last record and an entry for nobody, so the index has to be replaced and not
        // added to.
        rig.writeFile("USERS.IDX", indexHeader(9) + indexEntry("JUNK", 7, 0x4141));
        rig.writeFile("MATCH.DAT", matchHeader(3) + matchRecord("ROSE", "...ABC") + matchRecord("X", "...A"));
    }
    // One call is one run of the utility, so a test that needs both items calls it twice. It
    // compares with users, which therefore has to match the file on disk.
    void rebuild(const char* key)
    {
        toMenu().send(std::string(key) + "\r").settle();
        quit();
        // A failure here leaves this helper but not the calling test, whose own checks still run.
        ASSERT_EQ(run(), 0) << report;
        EXPECT_EQ(rig.readFile("USERS.DAT"), users) << "a rebuild never writes USERS.DAT";
    }
    std::string users;
};

// The deleted record keeps its entry in the middle. SAM stays at 4, since an entry's number is the
// place of the record in USERS.DAT.
const std::string kIndex = indexHeader(4) + indexEntry("ROSE", 2) + indexEntry("*DELETED*", 3) + indexEntry("SAM", 4);
// The header is spelled out here: six characters for the last record and 251 zero bytes, 257 in
// all. The names come from USERS.DAT and the answers are blank.
const std::string kMatch = " 4    " + zeros(251) + matchRecord("ROSE") + matchRecord("*DELETED*") + matchRecord("SAM");

TEST_F(Rebuild, TheIndexHoldsEveryRecordDeletedOnesIncluded)
{
    rebuild("6");
    EXPECT_EQ(rig.readFile("USERS.IDX"), kIndex);
    EXPECT_FALSE(rig.fileExists("USERIDX.TMP"));
    EXPECT_FALSE(rig.fileExists("USERIDX.BAK")) << "the index loses nothing: no copy is kept";
}

// The answers cannot be worked out again from USERS.DAT, so the old file is kept as MATCH.BAK,
// unlike the old index.
TEST_F(Rebuild, TheMatchFileLosesEveryAnswerAndKeepsTheOldOne)
{
    const std::string before = rig.readFile("MATCH.DAT");
    rebuild("5");
    EXPECT_EQ(rig.readFile("MATCH.DAT"), kMatch);
    EXPECT_FALSE(rig.fileExists("MATCH.TMP"));
    EXPECT_EQ(rig.readFile("MATCH.BAK"), before);
}

TEST_F(Rebuild, AMissingFileIsCreated)
{
    std::remove((rig.dir() + "/USERS.IDX").c_str());
    std::remove((rig.dir() + "/MATCH.DAT").c_str());
    rebuild("6");
    rebuild("5");
    EXPECT_EQ(rig.readFile("USERS.IDX"), kIndex);
    EXPECT_EQ(rig.readFile("MATCH.DAT"), kMatch);
    // There was no old match file to keep, so no backup may appear.
    EXPECT_FALSE(rig.fileExists("MATCH.BAK"));
}

TEST_F(Rebuild, NoMemberGivesTheHeaderOnly)
{
    // Assigned to the fixture's own member, not to a local, because rebuild() compares the file
    // with it.
    users = usersHeader(2, 0, 0, "12-01-2026", 1);
    rig.writeFile("USERS.DAT", users);
    rebuild("6");
    rebuild("5");
    EXPECT_EQ(rig.readFile("USERS.IDX"), indexHeader(1));
    EXPECT_EQ(rig.readFile("MATCH.DAT"), matchHeader(1));
}

}  // namespace
}  // namespace hw::test

namespace hw::test {
namespace {

// Damaged member files stop the operation before it changes anything, with the file, the
// operation and the error number in the message box and on standard error.
TEST_F(Rebuild, DamagedMemberFilesAreReportedAndLeftAsTheyWere)
{
    struct Case {
        const char* what;
        // Changes copies of the two files in place. In the header of USERS.DAT the call count is
        // at byte 6 and the highest record at byte 34, six characters each; 90 is far beyond the
        // four records there.
        std::function<void(std::string& users, std::string& match)> damage;
        const char* keys;  // from the menu to the failure
        const char* report;
    } cases[] = {
        {"a call count with garbage", [](std::string& u, std::string&) { u.replace(6, 6, " 1x   "); }, "6\r",
         "HW-UTIL: reading the call count in record 1 of USERS.DAT: Type mismatch (13). No file was changed."},
        {"a highest record past the end", [](std::string& u, std::string&) { u.replace(34, 6, num(90)); }, "5\r",
         "HW-UTIL: reading record 90 (past the end of the file) of USERS.DAT: Bad record number (63). "
         "No file was changed."},
        {"a match count with garbage", [](std::string&, std::string& m) { m.replace(0, 6, "FOUR  "); },
         "B\r01-01-2000\r",
         "HW-UTIL: reading the last record in record 1 of MATCH.DAT: Type mismatch (13). No file was changed."},
    };
    // The member file starts from the good bytes each time, but the match file is read back from
    // disk. A case that damages MATCH.DAT therefore has to come last, or its damage stays for the
    // cases after it.
    for (const Case& c : cases) {
        std::string damagedUsers = users, match = rig.readFile("MATCH.DAT");
        c.damage(damagedUsers, match);
        rig.writeFile("USERS.DAT", damagedUsers);
        rig.writeFile("MATCH.DAT", match);
        // Read before the run, so the check below shows that even a run of item 6 left the old
        // index in place.
        const std::string index = rig.readFile("USERS.IDX");
        // The keys lead straight to the failure. The third case goes through the member pack,
        // since that is where the match count is read.
        toMenu().send(c.keys).expectScreen("Press <Any Key> To Continue").send(" ");
        EXPECT_EQ(run(), 3) << c.what;
        EXPECT_EQ(report, c.report) << c.what;
        EXPECT_EQ(rig.readFile("USERS.DAT"), damagedUsers) << c.what;
        EXPECT_EQ(rig.readFile("MATCH.DAT"), match) << c.what;
        EXPECT_EQ(rig.readFile("USERS.IDX"), index) << c.what;
    }
}

}  // namespace
}  // namespace hw::test
