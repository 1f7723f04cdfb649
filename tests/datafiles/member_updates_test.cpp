// Every update of the member files, failed or killed at each of its file changes: the
// readers find the files as they were before it, and the update made again afterwards
// gives what it gives without a failure. Files that cannot be written stop an update
// before its first write.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "datafiles/fields.h"
#include "datafiles/member_files.h"
#include "datafiles/text_number.h"
#include "platform/failure.h"
#include "platform/file_layer.h"
#include "test_records.h"
#include "tests/check/member_check.h"
#include "tests/rig/test_member.h"
#include "tests/support/unprivileged.h"

namespace hw {
namespace {

using test::pad;

constexpr const char* kToday = "12-20-2026";

TestMember newMember(const std::string& name)
{
    TestMember m;
    m.record.name = name;
    m.record.city = "City of " + name;
    m.record.password = "PW";
    m.record.lastTime = "21:07";
    m.record.answers = std::string(75, 'B');
    m.match.answers.fill("AB");
    m.record.bio = {"Bio of " + name};
    return m;
}

struct Files {
    Files(FileLayer& files, const test::TempDir& dir)
        : usersDat(files, dir.file("USERS.DAT"), kUsersDatLength),
          usersIdx(files, dir.file("USERS.IDX"), kUsersIdxLength),
          matchDat(files, dir.file("MATCH.DAT"), kMatchDatLength),
          userLog(files, dir.file("USER.LOG"), kUserLogLength)
    {
    }
    RecordFile usersDat, usersIdx, matchDat, userLog;
};

// Two members who have called twice, and a third call counted that has not yet been
// logged: Mary's, who is logging on.
void setUp(FileLayer& files, const test::TempDir& dir)
{
    files.faults.clear();
    Files f(files, dir);
    for (const char* name : {"MARY JONES", "PETER PAN"}) {
        storeMember(f.usersDat, f.usersIdx, f.matchDat, newMember(name), "12-01-2026");
        countCall(f.usersDat, "12-01-2026");
        appendCall(f.userLog, name, "Somewhere", "12-01-2026", "20:00");
    }
    countCall(f.usersDat, kToday);
}

struct Update {
    const char* what;
    std::vector<const char*> writes;  // the files it writes
    std::function<void(Files&)> run;
};

const std::vector<Update>& updates()
{
    static const std::vector<Update> all = {
        {"a new member", {"USERS.DAT", "USERS.IDX", "MATCH.DAT"},
         [](Files& f) { storeMember(f.usersDat, f.usersIdx, f.matchDat, newMember("JOHN SMITH"), kToday); }},
        {"a call counted", {"USERS.DAT"}, [](Files& f) { countCall(f.usersDat, kToday); }},
        {"a call logged", {"USER.LOG"},
         [](Files& f) { appendCall(f.userLog, "MARY JONES", "Boston", kToday, "21:07"); }},
        {"a log-on's date and time", {"USERS.DAT"},
         [](Files& f) {
             updateMember(f.usersDat, 2, [](MemberRecord& m) {
                 m.lastDate = kToday;
                 m.lastTime = "21:07";
             });
         }},
        {"a bio saved", {"USERS.DAT"},
         [](Files& f) { updateMember(f.usersDat, 3, [](MemberRecord& m) { m.bio[1] = "A second line."; }); }},
        {"match answers saved", {"MATCH.DAT"},
         [](Files& f) { updateMatch(f.matchDat, 2, [](MatchRecord& m) { m.answers[5] = "C"; }); }},
    };
    return all;
}

// What every reader finds, the utility's packs included: they take USERS.IDX's highest
// and MATCH.DAT's last as the last records to keep.
std::string seen(const test::TempDir& dir)
{
    const check::MemberFiles m = check::checkMemberFiles(dir.file(""));
    std::string problems;
    for (const std::string& p : m.problems) problems += "PROBLEM: " + p + "\n";
    return problems + check::describe(m) + "USERS.IDX highest " + std::to_string(m.indexHighest) +
           ", MATCH.DAT last " + std::to_string(m.matchLast) + "\n";
}

struct Outcome {
    std::string before, after;
    long steps = 0;
};

// The files before the update and after it, and how many changes it makes.
Outcome cleanRun(FileLayer& files, const Update& u)
{
    test::TempDir dir;
    setUp(files, dir);
    Outcome o;
    o.before = seen(dir);
    Files f(files, dir);
    files.faults.clear();
    u.run(f);
    o.steps = files.faults.changesSeen();
    o.after = seen(dir);
    return o;
}

// After a failure at `step` and the next call's start (which sets the headers a stopped
// sign-up left ahead back): the state before, and the update made again gives the state after.
void expectBeforeThenAfter(FileLayer& files, const test::TempDir& dir, const Update& u, const Outcome& clean)
{
    Files f(files, dir);
    settleMemberHeaders(f.usersDat, f.usersIdx, f.matchDat);
    EXPECT_EQ(seen(dir), clean.before);
    u.run(f);
    EXPECT_EQ(seen(dir), clean.after);
}

TEST(MemberUpdates, AFailureAtAnyStepLeavesTheFilesAsTheyWere)
{
    FileLayer files;
    const struct {
        FaultKind kind;
        int error;
    } faults[] = {{FaultKind::Error, EIO}, {FaultKind::ShortWrite, ENOSPC}};
    for (const Update& u : updates()) {
        const Outcome clean = cleanRun(files, u);
        ASSERT_NE(clean.before, clean.after) << u.what;
        ASSERT_EQ(clean.after.find("PROBLEM"), std::string::npos) << clean.after;
        for (long step = 1; step <= clean.steps; ++step) {
            for (const auto& fault : faults) {
                SCOPED_TRACE(std::string(u.what) + ", change " + std::to_string(step) +
                             (fault.kind == FaultKind::Error ? " fails" : " cut short by a full disk"));
                test::TempDir dir;
                setUp(files, dir);
                {
                    Files f(files, dir);
                    files.faults.plan({step, fault.kind, fault.error});
                    EXPECT_THROW(u.run(f), Failure);
                    files.faults.clear();
                }
                expectBeforeThenAfter(files, dir, u, clean);
            }
        }
    }
}

TEST(MemberUpdates, AKillAtAnyStepLeavesTheFilesAsTheyWere)
{
    FileLayer files;
    for (const Update& u : updates()) {
        const Outcome clean = cleanRun(files, u);
        for (long step = 1; step <= clean.steps; ++step) {
            SCOPED_TRACE(std::string(u.what) + ", killed before change " + std::to_string(step));
            test::TempDir dir;
            setUp(files, dir);
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                Files f(files, dir);
                files.faults.plan({step, FaultKind::Exit, 0, 42});
                try {
                    u.run(f);
                } catch (...) {
                }
                ::_exit(0);
            }
            int status = 0;
            ::waitpid(pid, &status, 0);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 42);
            expectBeforeThenAfter(files, dir, u, clean);
        }
    }
}

TEST(MemberUpdates, AFileThatCannotBeWrittenStopsTheUpdateBeforeItsFirstWrite)
{
    FileLayer files;
    for (const Update& u : updates()) {
        for (const char* readOnly : u.writes) {
            SCOPED_TRACE(std::string(u.what) + ", " + readOnly + " read-only");
            test::TempDir dir;
            setUp(files, dir);
            test::openToEveryone(dir.file(""));
            ::chmod(dir.file(readOnly).c_str(), 0444);
            std::vector<std::string> bytes;
            for (const char* name : {"USERS.DAT", "USERS.IDX", "MATCH.DAT", "USER.LOG"}) bytes.push_back(dir.bytes(name));
            const std::string failure = test::whereModesHold([&] {
                try {
                    Files f(files, dir);
                    u.run(f);
                } catch (const Failure& e) {
                    return std::to_string(e.code) + " " + e.file;
                }
                return std::string("no failure");
            });
            EXPECT_EQ(failure, "70 " + dir.file(readOnly));
            int i = 0;
            for (const char* name : {"USERS.DAT", "USERS.IDX", "MATCH.DAT", "USER.LOG"})
                EXPECT_EQ(dir.bytes(name), bytes[static_cast<std::size_t>(i++)]) << name;
        }
    }
}

// An older file's free list: record 3 is deleted and names 5 as the next free record.
void setUpFreeList(const test::TempDir& dir)
{
    auto n = [](long v) { return pad(" " + std::to_string(v), 6); };
    std::string users = pad(n(3) + n(7) + n(2) + n(0) + "12-01-2026" + n(4), kUsersDatLength);
    std::string index = std::string("\x04\x00", 2) + std::string(34, '\0');
    std::string match = pad(n(4), kMatchDatLength);
    for (int r = 2; r <= 4; ++r) {
        const std::string name = r == 2 ? "MARY JONES" : r == 3 ? "*DELETED* 5" : "PETER PAN";
        users += pad(name, kUsersDatLength);
        index += std::string(2, '\0') + pad(name, 32) + std::string{static_cast<char>(r), '\0'};
        match += pad(name, kMatchDatLength);
    }
    dir.put("USERS.DAT", users);
    dir.put("USERS.IDX", index);
    dir.put("MATCH.DAT", match);
}

TEST(MemberUpdates, ANewMemberInAFreedRecordIsNeverHalfThereNorCountedWhileMissing)
{
    FileLayer files;
    long steps = 0;
    {
        test::TempDir dir;
        setUpFreeList(dir);
        Files f(files, dir);
        files.faults.clear();
        storeMember(f.usersDat, f.usersIdx, f.matchDat, newMember("JOHN SMITH"), kToday);
        steps = files.faults.changesSeen();
        const check::MemberFiles m = check::checkMemberFiles(dir.file(""));
        ASSERT_EQ(m.foundAt.at("JOHN SMITH"), 3);
        ASSERT_EQ(m.memberCount, 3);
        ASSERT_EQ(m.nextFree, 5);
    }
    for (long step = 1; step <= steps; ++step) {
        SCOPED_TRACE("change " + std::to_string(step) + " fails");
        test::TempDir dir;
        setUpFreeList(dir);
        {
            Files f(files, dir);
            files.faults.plan({step, FaultKind::Error, EIO});
            EXPECT_THROW(storeMember(f.usersDat, f.usersIdx, f.matchDat, newMember("JOHN SMITH"), kToday),
                         Failure);
            files.faults.clear();
        }
        check::MemberFiles m = check::checkMemberFiles(dir.file(""));
        const bool there = m.foundAt.count("JOHN SMITH") == 1;
        if (there) {
            EXPECT_EQ(m.foundAt.at("JOHN SMITH"), 3);
            EXPECT_EQ(m.members[1].matchAnswers[0], "AB ");
        }
        // Counted only once there, and then at most one short (the one write between).
        EXPECT_TRUE(m.memberCount == 2 || (there && m.memberCount == 3)) << m.memberCount;
        EXPECT_TRUE(m.nextFree == 3 || m.nextFree == 5) << m.nextFree;
        EXPECT_EQ(m.foundAt.at("MARY JONES"), 2);
        EXPECT_EQ(m.foundAt.at("PETER PAN"), 4);

        // The caller calls again: one not found signs up once more, and is then found once.
        if (!there) {
            Files f(files, dir);
            storeMember(f.usersDat, f.usersIdx, f.matchDat, newMember("JOHN SMITH"), kToday);
            m = check::checkMemberFiles(dir.file(""));
            ASSERT_EQ(m.foundAt.count("JOHN SMITH"), 1u);
            const int at = m.foundAt.at("JOHN SMITH");
            EXPECT_TRUE(at == 3 || at == 5) << at;
            EXPECT_EQ(m.memberCount, 3);
        }
        int johns = 0;
        for (const check::Member& member : m.members) johns += member.name == "JOHN SMITH";
        EXPECT_EQ(johns, 1);
    }
}

// The utility's editor renames Mary and is killed at each step of its change; a door that
// had the files open before the kill counts a view of her profile before anyone opens
// them again. Her record and index entry hold one name, and the view is kept.
TEST(MemberUpdates, AnEditorsChangeKilledHalfWayIsCompletedBeforeADoorsUpdateOfTheRecord)
{
    FileLayer files;
    auto rename = [](Files& f) {
        updateMemberAndIndex(f.usersDat, f.usersIdx, 2, [](MemberRecord& m) { m.name = "MARY SMITH"; });
    };
    long steps = 0;
    {
        test::TempDir dir;
        setUp(files, dir);
        Files f(files, dir);
        files.faults.clear();
        rename(f);
        steps = files.faults.changesSeen();
    }
    ASSERT_GT(steps, 4);
    for (long step = 1; step <= steps; ++step) {
        SCOPED_TRACE("the editor killed before change " + std::to_string(step));
        test::TempDir dir;
        setUp(files, dir);
        Files door(files, dir);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            Files f(files, dir);
            files.faults.plan({step, FaultKind::Exit, 0, 42});
            try {
                rename(f);
            } catch (...) {
            }
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 42);
        countProfileRead(door.usersDat, 2);
        const std::string name(trimTrailingBlanks(readMember(door.usersDat, 2).name));
        EXPECT_TRUE(name == "MARY SMITH" || name == "MARY JONES") << name;
        EXPECT_EQ(trimTrailingBlanks(readNameIndex(door.usersIdx, 2).name), name);
        EXPECT_EQ(readTextNumber(readMember(door.usersDat, 2).readCount), 1);
        // The next program to open the files finds nothing more to do.
        Files next(files, dir);
        EXPECT_EQ(trimTrailingBlanks(readMember(next.usersDat, 2).name), name);
        EXPECT_EQ(readTextNumber(readMember(next.usersDat, 2).readCount), 1);
    }
}

}  // namespace
}  // namespace hw
