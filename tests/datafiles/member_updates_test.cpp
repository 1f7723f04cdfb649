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

#include "datafiles/member_files.h"
#include "platform/failure.h"
#include "platform/file_faults.h"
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
    explicit Files(const test::TempDir& dir)
        : usersDat(dir.file("USERS.DAT"), kUsersDatLength),
          usersIdx(dir.file("USERS.IDX"), kUsersIdxLength),
          matchDat(dir.file("MATCH.DAT"), kMatchDatLength),
          userLog(dir.file("USER.LOG"), kUserLogLength)
    {
    }
    RecordFile usersDat, usersIdx, matchDat, userLog;
};

// Two members who have called twice, and a third call counted that has not yet been
// logged: Mary's, who is logging on.
void setUp(const test::TempDir& dir)
{
    clearFileFault();
    Files f(dir);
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

std::string seen(const test::TempDir& dir)
{
    const check::MemberFiles m = check::checkMemberFiles(dir.file(""));
    std::string problems;
    for (const std::string& p : m.problems) problems += "PROBLEM: " + p + "\n";
    return problems + check::describe(m);
}

struct Outcome {
    std::string before, after;
    long steps = 0;
};

// The files before the update and after it, and how many changes it makes.
Outcome cleanRun(const Update& u)
{
    test::TempDir dir;
    setUp(dir);
    Outcome o;
    o.before = seen(dir);
    Files f(dir);
    clearFileFault();
    u.run(f);
    o.steps = fileChangesSeen();
    o.after = seen(dir);
    return o;
}

// After a failure at `step`: the state before, and the update made again gives the state after.
void expectBeforeThenAfter(const test::TempDir& dir, const Update& u, const Outcome& clean)
{
    EXPECT_EQ(seen(dir), clean.before);
    Files f(dir);
    u.run(f);
    EXPECT_EQ(seen(dir), clean.after);
}

TEST(MemberUpdates, AFailureAtAnyStepLeavesTheFilesAsTheyWere)
{
    const struct {
        FaultKind kind;
        int error;
    } faults[] = {{FaultKind::Error, EIO}, {FaultKind::ShortWrite, ENOSPC}};
    for (const Update& u : updates()) {
        const Outcome clean = cleanRun(u);
        ASSERT_NE(clean.before, clean.after) << u.what;
        ASSERT_EQ(clean.after.find("PROBLEM"), std::string::npos) << clean.after;
        for (long step = 1; step <= clean.steps; ++step) {
            for (const auto& fault : faults) {
                SCOPED_TRACE(std::string(u.what) + ", change " + std::to_string(step) +
                             (fault.kind == FaultKind::Error ? " fails" : " cut short by a full disk"));
                test::TempDir dir;
                setUp(dir);
                {
                    Files f(dir);
                    planFileFault({step, fault.kind, fault.error});
                    EXPECT_THROW(u.run(f), Failure);
                    clearFileFault();
                }
                expectBeforeThenAfter(dir, u, clean);
            }
        }
    }
}

TEST(MemberUpdates, AKillAtAnyStepLeavesTheFilesAsTheyWere)
{
    for (const Update& u : updates()) {
        const Outcome clean = cleanRun(u);
        for (long step = 1; step <= clean.steps; ++step) {
            SCOPED_TRACE(std::string(u.what) + ", killed before change " + std::to_string(step));
            test::TempDir dir;
            setUp(dir);
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                Files f(dir);
                planFileFault({step, FaultKind::Exit, 0, 42});
                try {
                    u.run(f);
                } catch (...) {
                }
                ::_exit(0);
            }
            int status = 0;
            ::waitpid(pid, &status, 0);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 42);
            expectBeforeThenAfter(dir, u, clean);
        }
    }
}

TEST(MemberUpdates, AFileThatCannotBeWrittenStopsTheUpdateBeforeItsFirstWrite)
{
    for (const Update& u : updates()) {
        for (const char* readOnly : u.writes) {
            SCOPED_TRACE(std::string(u.what) + ", " + readOnly + " read-only");
            test::TempDir dir;
            setUp(dir);
            test::openToEveryone(dir.file(""));
            ::chmod(dir.file(readOnly).c_str(), 0444);
            std::vector<std::string> bytes;
            for (const char* name : {"USERS.DAT", "USERS.IDX", "MATCH.DAT", "USER.LOG"}) bytes.push_back(dir.bytes(name));
            const std::string failure = test::whereModesHold([&] {
                try {
                    Files f(dir);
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
    clearFileFault();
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
    long steps = 0;
    {
        test::TempDir dir;
        setUpFreeList(dir);
        Files f(dir);
        clearFileFault();
        storeMember(f.usersDat, f.usersIdx, f.matchDat, newMember("JOHN SMITH"), kToday);
        steps = fileChangesSeen();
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
            Files f(dir);
            planFileFault({step, FaultKind::Error, EIO});
            EXPECT_THROW(storeMember(f.usersDat, f.usersIdx, f.matchDat, newMember("JOHN SMITH"), kToday),
                         Failure);
            clearFileFault();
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
            Files f(dir);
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

}  // namespace
}  // namespace hw
