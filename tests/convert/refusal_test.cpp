// Old files the conversion cannot take: each is refused with a message naming the file
// and the record, before anything is written, and every file stays as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

#include "platform/files.h"
#include "tests/convert/old_club_fixture.h"
#include "tests/support/case_names.h"
#include "tests/support/unprivileged.h"

namespace hw::test {
namespace {

// One row of the table below. It damages the old files in one or both of two ways: change alters
// the club while it is still fields in memory, for damage that fits the layout, and after alters
// the finished files on disk, for a missing file or a wrong size. A null function is skipped.
struct Refusal {
    const char* name;
    std::function<void(OldClubFiles&)> change;  // to the club before it is written
    std::function<void(const ConvertDir&)> after;  // to the files written, when not null
    const char* message;
};

const Refusal kRefusals[] = {
    {"NoUsersDat", nullptr, [](const ConvertDir& d) { std::filesystem::remove(d.file("USERS.DAT")); },
     "USERS.DAT is not in this directory. Run HWCVT in the door's directory"},
    {"UsersDatShorterThanItsHeader", nullptr, [](const ConvertDir& d) { d.put("USERS.DAT", std::string(100, ' ')); },
     "USERS.DAT is damaged: it is shorter than its header, record 1 (100 bytes)."},
    {"UsersDatShort", [](OldClubFiles& c) { c.usersHeader = oldUsersHeader(" 9", " 8"); }, nullptr,
     "USERS.DAT is short: record 1 counts member records up to record 8, but the file ends after record 4."},
    {"UsersDatNotWholeRecords", nullptr,
     [](const ConvertDir& d) { d.put("USERS.DAT", OldClubFiles{}.usersDat() + "tail"); },
     "USERS.DAT is damaged: its 744 bytes are not a whole number of 185-byte records"},
    {"UsersDatHeaderGarbage", [](OldClubFiles& c) { c.usersHeader.replace(0, 6, "\x01\xff\x10zz "); }, nullptr,
     "USERS.DAT record 1 is damaged: its next free record \"??\?zz\" is not a number."},
    {"UsersDatNextFreeBeforeTheMembers", [](OldClubFiles& c) { c.usersHeader = oldUsersHeader(" 0", " 0"); },
     nullptr, "USERS.DAT record 1 is damaged: its next free record is 0, before the first member record (2)."},
    {"SenderWithoutNumber", [](OldClubFiles& c) { c.messages[1].from = "OLDIE"; }, nullptr,
     "MSGS.IDX record 3: the sender \"OLDIE\" carries no record number after a dash."},
    {"SenderNumberZero", [](OldClubFiles& c) { c.messages[0].from = "JOHNNY-0"; }, nullptr,
     "MSGS.IDX record 2: the sender \"JOHNNY-0\" names USERS.DAT record 0, which holds no member (the members "
     "are records 2 to 4)."},
    {"RecipientPastTheLastMember", [](OldClubFiles& c) { c.messages[0].to = "MARY-ANN-12"; }, nullptr,
     "MSGS.IDX record 2: the recipient \"MARY-ANN-12\" names USERS.DAT record 12, which holds no member"},
    {"RecipientIsTheHeader", [](OldClubFiles& c) { c.messages[1].to = "JOHNNY-1"; }, nullptr,
     "MSGS.IDX record 3: the recipient \"JOHNNY-1\" names USERS.DAT record 1, which holds no member"},
    {"RecipientNumberNotANumber", [](OldClubFiles& c) { c.messages[1].to = "JOHNNY-2x"; }, nullptr,
     "MSGS.IDX record 3: the recipient \"JOHNNY-2x\" carries no record number after a dash."},
    {"FirstLinePastTheText", [](OldClubFiles& c) { c.messages[2].firstLine = " 6"; }, nullptr,
     "MSGS.IDX record 4: its text starts at MSGS.DAT record 6, which is no line record (the lines are records "
     "2 to 5)."},
    {"MessagesWithoutTheirText", nullptr, [](const ConvertDir& d) { std::filesystem::remove(d.file("MSGS.DAT")); },
     "MSGS.IDX record 2: its text starts at MSGS.DAT record 2, which is no line record (MSGS.DAT holds none)."},
    {"ContinuationGarbage", [](OldClubFiles& c) { c.lines[1] = oldLine("-1", "x"); }, nullptr,
     "MSGS.DAT record 3 is damaged: its continuation code \"-1\" is not a number."},
    {"MailShort", [](OldClubFiles& c) { c.messagesHeader = oldMailHeader(" 9"); }, nullptr,
     "MSGS.IDX is short: record 1 counts message records up to record 8, but the file ends after record 4."},
    {"MailShortOfAFourDigitCount", [](OldClubFiles& c) { c.messagesHeader = oldMailHeader(" 1234"); }, nullptr,
     "MSGS.IDX is short: record 1 counts message records up to record 1233, but the file ends after record 4."},
    {"MailHeaderBlankWithRecords", [](OldClubFiles& c) { c.linesHeader = std::string(101, '\0'); }, nullptr,
     "MSGS.DAT record 1 is blank, yet the file holds 5 records."},
    {"MailInTheCurrentLayout", [](OldClubFiles& c) { c.messagesHeader = messagesHeader(5); }, nullptr,
     "MSGS.IDX is damaged: its 439 bytes are not a whole number of 101-byte records (the current layout has "
     "136-byte records: were the files converted before?)."},
    {"MailHeaderBinary", [](OldClubFiles& c) { c.messagesHeader = single(5) + std::string(97, ' '); }, nullptr,
     "MSGS.IDX record 1 is damaged: its next free record \"???@\" is not a number"},
};

// Each row runs as a test of its own, so one refusal that goes wrong does not hide the others.
class Refused : public ::testing::TestWithParam<Refusal> {};

TEST_P(Refused, WithTheFileAndRecordAndNothingChanged)
{
    // A message in the table may stop short of the full text, because it is only searched for
    // within the outcome's message. A row whose wording changes in the converter has to change
    // here too.
    const Refusal& r = GetParam();
    ConvertDir d;
    OldClubFiles club;
    if (r.change) r.change(club);
    d.putClub(club);
    if (r.after) r.after(d);
    // Taken after both kinds of damage, so the snapshot holds the damaged files. The comparison at
    // the end then shows that the converter neither repaired nor removed anything, and left no new
    // file behind.
    const auto before = d.snapshot();
    const ConvertOutcome out = d.convert();
    EXPECT_EQ(out.code, ConvertExit::Refused);
    EXPECT_NE(out.message.find(r.message), std::string::npos) << out.message;
    // The closing sentence is 20 characters long, and taking exactly the last 20 proves that
    // nothing follows it.
    EXPECT_EQ(out.message.substr(out.message.size() - 20), "Nothing was changed.");
    EXPECT_EQ(d.snapshot(), before);
    // A refusal comes before the converter has shown any screen on the console.
    EXPECT_TRUE(d.console.screens.empty());
}

// The row's name becomes part of the test's name, so it has to be unique and made of letters and
// digits. The table stands above this line because ValuesIn reads it while the program's statics
// are being set up, in order of definition.
INSTANTIATE_TEST_SUITE_P(Cases, Refused, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& i) { return std::string(i.param.name); });

// Run again by mistake, the converter finds the current layout and leaves it alone; so too
// for a club whose last record is 185, a file size both record lengths divide.
class SecondRun : public ::testing::TestWithParam<int> {};

// With 184 members the converted USERS.DAT has 185 records of 767 bytes, 141,895 in all, which is
// also 767 whole records of 185 bytes. Its size alone then cannot tell the layouts apart. With 3
// members it has 3,068 bytes, which 185 does not divide.
TEST_P(SecondRun, IsRefused)
{
    ConvertDir d;
    OldClubFiles club;
    const int members = GetParam();
    // Three members leave the club as it is; 184 add copies of the first one.
    club.members.resize(static_cast<std::size_t>(members), club.members[0]);
    const std::string last = " " + std::to_string(members + 1);
    // The header is record 1, so the last member stands at record members + 1 and the next free is
    // one further: 185 and 186 for 184 members. A header that disagreed with the file would have
    // the first run refused.
    club.usersHeader = oldUsersHeader(" " + std::to_string(members + 2), last);
    d.putClub(club);
    ASSERT_EQ(d.convert().code, ConvertExit::Done);
    // The second run is held against the files the first one made, not against the old ones.
    const auto converted = d.snapshot();
    const ConvertOutcome again = d.convert();
    EXPECT_EQ(again.code, ConvertExit::Refused);
    EXPECT_EQ(again.message,
              "USERS.DAT is in the current layout already (767-byte records): the files were converted before. "
              "Nothing was changed.");
    EXPECT_EQ(d.snapshot(), converted);
}

// The suffix tells the two sizes apart in a report, as 3Members and 184Members.
INSTANTIATE_TEST_SUITE_P(Sizes, SecondRun, ::testing::Values(3, 184),
                         [](const auto& i) { return std::to_string(i.param) + "Members"; });

TEST(InUse, AFileADoorHasOpenStopsTheRunBeforeAnythingIsRead)
{
    FileLayer files;
    ConvertDir d;
    d.putClub();
    const auto before = d.snapshot();
    // The door is a second opener with a file layer of its own, and it stays open until the test
    // ends, through the whole conversion. It asks for 136-byte records although the file still has
    // 101-byte ones; only its hold on the file matters here.
    RecordFile door(files, d.file("MSGS.IDX"), 136, Sharing::Shared);
    const ConvertOutcome out = d.convert();
    EXPECT_EQ(out.code, ConvertExit::InUse);
    EXPECT_EQ(out.message,
              "MSGS.IDX is in use by another program (a door or HW-UTIL). Let every node finish its call and leave "
              "the utility, then run HWCVT again. Nothing was changed.");
    EXPECT_EQ(d.snapshot(), before);
}

// Run by a user who may not write the old files, or the directory: a file error that says
// so, not a door that has the files open, and nothing changed.
TEST(Unwritable, FilesOrDirectoryStopTheRunWithNothingChanged)
{
    // The two cases fail at different steps: read-only files when one is opened for writing, a
    // read-only directory when a new file is to be created in it.
    struct Case {
        const char* what;
        bool directory;  // the directory read-only; otherwise the three old files
        const char* said;
    } cases[] = {
        {"read-only files", false, "USERS.DAT: Permission denied (70). Nothing was changed."},
        {"a read-only directory", true, ": Permission denied (70). "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConvertDir d;
        d.putClub();
        openToEveryone(d.path());
        // Mode 0555 still lets the directory be listed and its files be opened, but no entry can
        // be made, renamed or removed. Mode 0444 bars writing to the old files only.
        if (c.directory) ::chmod(d.path().c_str(), 0555);
        else
            for (const char* name : {"USERS.DAT", "MSGS.DAT", "MSGS.IDX"}) ::chmod(d.file(name).c_str(), 0444);
        const auto before = d.snapshot();
        // Mode bits do not hold back root, so the conversion runs inside whereModesHold. Its
        // outcome comes back as one string, the exit code and then the message, as in "3 opening
        // for writing ...".
        const std::string seen = whereModesHold([&] {
            const ConvertOutcome out = d.convert();
            return std::to_string(static_cast<int>(out.code)) + " " + out.message;
        });
        EXPECT_TRUE(seen.starts_with(c.directory ? "3 creating " : "3 opening for writing ")) << seen;
        // The directory case begins its text at the colon, leaving open which file could not be
        // created.
        EXPECT_NE(seen.find(c.said), std::string::npos) << seen;
        EXPECT_TRUE(seen.ends_with("Nothing was changed.")) << seen;
        EXPECT_EQ(d.snapshot(), before);
        ::chmod(d.path().c_str(), 0777);
    }
}

}  // namespace
}  // namespace hw::test
