// A conversion that fails, or is killed, at any change it makes to a file leaves the
// door's directory with the whole old set or the whole new set, once the next program has
// opened the files; a run the kill stopped early can simply be run again.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/file_set.h"
#include "tests/convert/old_club_fixture.h"

namespace hw::test {
namespace {

enum class SetFound { Old, New };

SetFound expectOldOrNew(const ConvertDir& d, long step)
{
    SCOPED_TRACE("failing change " + std::to_string(step));
    const OldClubFiles club;
    EXPECT_FALSE(d.has(kReplaceJournalName));
    if (d.bytes("USERS.DAT") == club.usersDat()) {
        EXPECT_EQ(d.bytes("MSGS.DAT"), club.msgsDat());
        EXPECT_EQ(d.bytes("MSGS.IDX"), club.msgsIdx());
        EXPECT_FALSE(d.has("USERS.IDX"));
        EXPECT_FALSE(d.has("MATCH.DAT"));
        return SetFound::Old;
    }
    for (const auto& [name, bytes] : convertedClub()) EXPECT_EQ(d.bytes(name), bytes) << name;
    EXPECT_EQ(d.bytes("USERSDAT.OLD"), club.usersDat());
    EXPECT_EQ(d.bytes("MSGSDAT.OLD"), club.msgsDat());
    EXPECT_EQ(d.bytes("MSGSIDX.OLD"), club.msgsIdx());
    return SetFound::New;
}

long changesOfAWholeConversion()
{
    ConvertDir d;
    d.putClub();
    d.files.faults.clear();
    EXPECT_EQ(d.convert().code, ConvertExit::Done);
    return d.files.faults.changesSeen();
}

TEST(ConvertFaults, AFailedChangeLeavesTheOldSetOrTheNew)
{
    const long steps = changesOfAWholeConversion();
    ASSERT_GT(steps, 30);  // every file made, written, flushed and renamed, and the journal
    int oldSets = 0, newSets = 0;
    for (long step = 1; step <= steps; ++step) {
        ConvertDir d;
        d.putClub();
        d.files.faults.plan({step, FaultKind::Error, 28});
        const ConvertOutcome out = d.convert();
        d.files.faults.clear();
        finishInterruptedReplacement(d.files, d.path());
        if (expectOldOrNew(d, step) == SetFound::Old) {
            ++oldSets;
            EXPECT_EQ(out.code, ConvertExit::FileError) << "step " << step;
            EXPECT_NE(out.message.find("Disk full (61)"), std::string::npos) << out.message;
            EXPECT_NE(out.message.find("Nothing was changed."), std::string::npos) << out.message;
            for (const ConvertedFile& f : kConvertedFiles) EXPECT_FALSE(d.has(f.work)) << "step " << step;
        } else {
            ++newSets;
        }
    }
    EXPECT_GT(oldSets, 0);
    EXPECT_GT(newSets, 0);
}

TEST(ConvertFaults, AKillAtAnyChangeLeavesTheOldSetOrTheNewAndARunAgainFinishes)
{
    const long steps = changesOfAWholeConversion();
    for (long step = 1; step <= steps; ++step) {
        ConvertDir d;
        d.putClub();
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            d.files.faults.plan({step, FaultKind::Exit, 0, 42});
            d.convert();
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 42) << "step " << step;
        finishInterruptedReplacement(d.files, d.path());
        if (expectOldOrNew(d, step) == SetFound::Old) {
            EXPECT_EQ(d.convert().code, ConvertExit::Done) << "step " << step;
            expectOldOrNew(d, step);
        }
    }
}

// A club whose new USERS.DAT is written in more than one piece: a failure at a later piece,
// as at any change, leaves the old set or the new one, and the new set is byte for byte the
// one written out by hand.
TEST(ConvertFaults, AFileWrittenInSeveralPiecesFailsAtEachOfThemAsAtAnyChange)
{
    OldClubFiles club;
    club.members.resize(1500, club.members[0]);  // 1,501 records of 767 bytes: past a megabyte
    for (std::size_t i = 3; i < club.members.size(); ++i) club.members[i].name = "MEMBER " + std::to_string(i + 2);
    club.usersHeader = oldUsersHeader(" 1502", " 1501");
    auto expected = convertedClub(club);  // its headers count the three members of the small club
    expected["USERS.IDX"].replace(0, kUsersIdxLength, indexHeader(1501));
    expected["MATCH.DAT"].replace(0, kMatchDatLength, matchHeader(" 1501"));
    ASSERT_GT(expected.at("USERS.DAT").size(), std::size_t{1} << 20);
    long steps = 0;
    {
        ConvertDir d;
        d.putClub(club);
        d.files.faults.clear();
        ASSERT_EQ(d.convert().code, ConvertExit::Done);
        for (const auto& [name, bytes] : expected) EXPECT_EQ(d.bytes(name), bytes) << name;
        steps = d.files.faults.changesSeen();
    }
    for (long step = 1; step <= steps; ++step) {
        ConvertDir d;
        d.putClub(club);
        d.files.faults.plan({step, FaultKind::Error, 28});
        d.convert();
        d.files.faults.clear();
        finishInterruptedReplacement(d.files, d.path());
        if (d.bytes("USERS.DAT") == club.usersDat()) {
            EXPECT_EQ(d.bytes("MSGS.IDX"), club.msgsIdx()) << "step " << step;
            for (const ConvertedFile& f : kConvertedFiles) EXPECT_FALSE(d.has(f.work)) << "step " << step;
        } else {
            for (const auto& [name, bytes] : expected) EXPECT_EQ(d.bytes(name), bytes) << name << ", step " << step;
        }
    }
}

// The work files are flushed before the replacement, which itself flushes them again:
// a disk that fills up half way through a record is a failure like any other.
TEST(ConvertFaults, AShortWriteIsAFailureWithNothingChanged)
{
    ConvertDir d;
    d.putClub();
    const auto before = d.snapshot();
    // The note of the work files is made and written first (it is flushed with the set);
    // then USERS.NEW, made and written whole.
    d.files.faults.plan({4, FaultKind::ShortWrite, 28});
    const ConvertOutcome out = d.convert();
    d.files.faults.clear();
    EXPECT_EQ(out.code, ConvertExit::FileError);
    EXPECT_EQ(out.message.rfind("writing ", 0), 0u) << out.message;
    EXPECT_NE(out.message.find("USERS.NEW: Disk full (61)"), std::string::npos) << out.message;
    EXPECT_EQ(d.snapshot(), before);
}

}  // namespace
}  // namespace hw::test
