// Converting the previous generation's files: every file the conversion makes compared
// byte for byte with one written out by hand, and the old files kept.
#include <gtest/gtest.h>

#include "tests/convert/old_club_fixture.h"

namespace hw::test {
namespace {

void expectFiles(const ConvertDir& d, const std::map<std::string, std::string>& expected)
{
    for (const auto& [name, bytes] : expected) {
        SCOPED_TRACE(name);
        const std::string got = d.bytes(name);
        ASSERT_EQ(got.size(), bytes.size());
        EXPECT_EQ(got, bytes);
    }
}

TEST(Convert, MakesTheCurrentFilesAndKeepsTheOldOnes)
{
    ConvertDir d;
    const OldClubFiles club;
    d.putClub(club);
    const ConvertOutcome out = d.convert();
    ASSERT_EQ(out.code, ConvertExit::Done) << out.message;
    expectFiles(d, convertedClub(club));
    EXPECT_EQ(d.bytes("USERSDAT.OLD"), club.usersDat());
    EXPECT_EQ(d.bytes("MSGSDAT.OLD"), club.msgsDat());
    EXPECT_EQ(d.bytes("MSGSIDX.OLD"), club.msgsIdx());
    EXPECT_EQ(out.message,
              "DONE! 3 member records and 3 messages converted. The files they replaced are kept as "
              "USERSDAT.OLD, MSGSDAT.OLD and MSGSIDX.OLD.");
    // Nothing else is left in the directory: no work file, no journal.
    EXPECT_EQ(d.snapshot().size(), 8u);
}

TEST(Convert, AClubWithoutMembersOrMailGivesTheHeadersAlone)
{
    ConvertDir d;
    const std::string header = oldUsersHeader(" 2", " 1");
    d.put("USERS.DAT", header);
    const ConvertOutcome out = d.convert();
    ASSERT_EQ(out.code, ConvertExit::Done) << out.message;
    expectFiles(d, {{"USERS.DAT", currentUsersHeader(header)},
                    {"USERS.IDX", indexHeader(1)},
                    {"MATCH.DAT", matchHeader(" 1")},
                    {"MSGS.DAT", linesHeader(2)},
                    {"MSGS.IDX", messagesHeader(2)}});
    EXPECT_FALSE(d.has("MSGSDAT.OLD"));
    EXPECT_EQ(out.message, "DONE! 0 member records and 0 messages converted. The files they replaced are kept as "
                           "USERSDAT.OLD.");
}

TEST(Convert, EmptyMailFilesHoldNoMessage)
{
    ConvertDir d;
    OldClubFiles club;
    d.put("USERS.DAT", club.usersDat());
    d.put("MSGS.DAT", "");
    d.put("MSGS.IDX", oldMailHeader(" 2"));
    ASSERT_EQ(d.convert().code, ConvertExit::Done);
    expectFiles(d, {{"MSGS.DAT", linesHeader(2)}, {"MSGS.IDX", messagesHeader(2)}});
    EXPECT_EQ(d.bytes("MSGSDAT.OLD"), "");
}

// A door name with dashes of its own, a number with blanks around it: the record number
// is what follows the last dash.
TEST(Convert, AReferenceNamesTheRecordAfterItsLastDash)
{
    ConvertDir d;
    OldClubFiles club;
    club.members[2].doorName = "MARY-ANN-X";
    club.messages[0].to = "MARY-ANN-X- 4 ";
    club.messages[1].to = "A-B-C-2";
    d.putClub(club);
    ASSERT_EQ(d.convert().code, ConvertExit::Done);
    EXPECT_EQ(d.bytes("MSGS.IDX"), convertedClub(club).at("MSGS.IDX"));
}

// Members stored past the next free record are kept: the highest record counts too.
TEST(Convert, MembersUpToTheHighestRecordAreKept)
{
    ConvertDir d;
    OldClubFiles club;
    club.usersHeader = oldUsersHeader(" 3", " 4");
    d.putClub(club);
    ASSERT_EQ(d.convert().code, ConvertExit::Done);
    expectFiles(d, convertedClub(club));
}

TEST(Convert, WorkFilesOfAnEarlierRunAreWrittenAnewNotOver)
{
    ConvertDir d;
    d.putClub();
    for (const ConvertedFile& f : kConvertedFiles) d.put(f.work, std::string(5000, '#'));
    ASSERT_EQ(d.convert().code, ConvertExit::Done);
    expectFiles(d, convertedClub());
    for (const ConvertedFile& f : kConvertedFiles) EXPECT_FALSE(d.has(f.work)) << f.work;
}

// A door that ran once on the old files made an empty USERS.IDX and MATCH.DAT; they are
// replaced, and kept.
TEST(Convert, CurrentFilesBesideTheOldOnesAreReplacedAndKept)
{
    ConvertDir d;
    d.putClub();
    d.put("USERS.IDX", indexHeader(1));
    d.put("MATCH.DAT", matchHeader(" 1"));
    const ConvertOutcome out = d.convert();
    ASSERT_EQ(out.code, ConvertExit::Done);
    expectFiles(d, convertedClub());
    EXPECT_EQ(d.bytes("USERSIDX.OLD"), indexHeader(1));
    EXPECT_EQ(d.bytes("MATCHDAT.OLD"), matchHeader(" 1"));
    EXPECT_NE(out.message.find("USERSDAT.OLD, USERSIDX.OLD, MATCHDAT.OLD, MSGSDAT.OLD and MSGSIDX.OLD."),
              std::string::npos);
}

}  // namespace
}  // namespace hw::test
