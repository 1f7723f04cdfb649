// Whole calls failed or killed at each file change they make: the member files stay whole
// (no member half-stored, counted and missing, or stored twice), the same caller then
// calls again and a new caller signs up. Read-only member files and a door directory
// that cannot be written stop a call before it has written anything.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/file_layer.h"
#include "tests/check/member_check.h"
#include "tests/match/quest_fixture.h"
#include "tests/match/sign_up_script.h"
#include "tests/rig/door_rig.h"
#include "tests/rig/member_fixture.h"
#include "tests/support/unprivileged.h"

namespace hw {
namespace {

const std::string kQuest = test::questDat({
    {{"Do you smoke?"}, {"May your match smoke?"}, {"No", "Sometimes", "Yes"}},
    {{"Your computer?"}, {}, {"XT", "AT"}},
});

constexpr const char* kMemberFiles[] = {"USERS.DAT", "USERS.IDX", "MATCH.DAT", "USER.LOG"};

// A door directory with two members who have called before.
void setUp(DoorRig& rig)
{
    rig.files().faults.clear();
    rig.writeFile("QUEST.DAT", kQuest);
    for (const char* name : {"MARY JONES", "PETER PAN"}) {
        TestMember m;
        m.record.name = name;
        seedMember(rig, m);
    }
    DropFile drop;
    drop.line(10) = "PETER PAN";
    rig.writeDoor({}, drop);
    rig.expect("Password:").send("SECRET\r").expect("since your last log-on.").send(" ").expect("Command? ").send("J\r");
    rig.run();
}

// One call of `caller`: a log-on when the files hold the caller, a sign-up otherwise.
int call(DoorRig& rig, const std::string& caller, const std::string& password = "LOVE")
{
    DropFile drop;
    drop.line(10) = caller;
    rig.writeDoor({}, drop);
    if (check::checkMemberFiles(rig.dir()).foundAt.count(caller) != 0) {
        rig.expect("Password:").send(password + "\r").expect("since your last log-on.").send(" ");
    } else {
        test::SignUpKeys keys;
        keys.password = password;
        keys.profile = "AACBA";
        keys.match = {"AB"};
        test::scriptSignUp(rig, keys);
    }
    rig.expect("Command? ").send("J\r");
    return rig.run();
}

int timesStored(const check::MemberFiles& m, const std::string& name)
{
    int n = 0;
    for (const check::Member& member : m.members) n += member.name == name;
    return n;
}

struct Scenario {
    const char* what;
    const char* caller;
    const char* password;
};

constexpr Scenario kScenarios[] = {
    {"a new caller signs up", "JOHN SMITH", "LOVE"},
    {"a member logs on", "MARY JONES", "SECRET"},
};

// What a call's file changes are, counted: the call made once without a fault.
long changesOfACall(const Scenario& s)
{
    DoorRig rig;
    setUp(rig);
    rig.files().faults.clear();
    EXPECT_EQ(call(rig, s.caller, s.password), 0);
    return rig.files().faults.changesSeen();
}

// The files after a call that ended early must be whole; then the caller calls again and
// a new caller joins, and both calls go as they always do.
void expectWholeAndUsable(DoorRig& rig, const Scenario& s)
{
    const check::MemberFiles after = check::checkMemberFiles(rig.dir());
    for (const std::string& p : after.problems) ADD_FAILURE() << p;
    EXPECT_LE(timesStored(after, s.caller), 1);
    EXPECT_EQ(call(rig, s.caller, s.password), 0);
    EXPECT_EQ(call(rig, "WENDY DARLING"), 0);
    const check::MemberFiles again = check::checkMemberFiles(rig.dir());
    for (const std::string& p : again.problems) ADD_FAILURE() << p;
    for (const char* name : {s.caller, "MARY JONES", "PETER PAN", "WENDY DARLING"})
        EXPECT_EQ(timesStored(again, name), 1) << name;
    EXPECT_EQ(again.calls.size(), after.calls.size() + 2);
}

TEST(CallsSurvive, AFailureOrAKillAtAnyFileChange)
{
    const struct {
        const char* what;
        FaultKind kind;
        int error;
        int exitStatus;
    } faults[] = {
        {"fails", FaultKind::Error, EIO, 3},
        {"finds the disk full", FaultKind::ShortWrite, ENOSPC, 3},
        {"is killed", FaultKind::Exit, 0, 42},
    };
    for (const Scenario& s : kScenarios) {
        const long steps = changesOfACall(s);
        ASSERT_GT(steps, 2) << s.what;
        for (long step = 1; step <= steps; ++step) {
            for (const auto& fault : faults) {
                SCOPED_TRACE(std::string(s.what) + ": the call " + fault.what + " at change " + std::to_string(step));
                DoorRig rig;
                setUp(rig);
                const pid_t pid = ::fork();
                ASSERT_GE(pid, 0);
                if (pid == 0) {
                    // The child's script stops where the call does; what it says of that is noise.
                    const int null = ::open("/dev/null", O_WRONLY);
                    ::dup2(null, 1);
                    ::dup2(null, 2);
                    rig.setHeadless(true);
                    rig.files().faults.plan({step, fault.kind, fault.error, 42});
                    ::_exit(call(rig, s.caller, s.password));
                }
                int status = 0;
                ::waitpid(pid, &status, 0);
                ASSERT_TRUE(WIFEXITED(status));
                EXPECT_EQ(WEXITSTATUS(status), fault.exitStatus);
                expectWholeAndUsable(rig, s);
            }
        }
    }
}

std::vector<std::string> memberFileBytes(const DoorRig& rig)
{
    std::vector<std::string> bytes;
    for (const char* name : kMemberFiles) bytes.push_back(rig.readFile(name));
    return bytes;
}

// The call as the user nobody, with nobody at the console: its exit code, the lines it
// told the sysop on standard error and how the line that closed it says it ended. The
// directory was opened to everyone before its modes were set.
std::string callWhereModesHold(DoorRig& rig, const Scenario& s)
{
    return test::whereModesHold([&] {
        rig.setHeadless(true);
        std::string seen = std::to_string(call(rig, s.caller, s.password)) + " ";
        for (const std::string& line : rig.sysopNotes()) seen += line + "\n";
        const std::string& closing = rig.callLine();
        const auto how = closing.find(" min, ");
        return seen + (how == std::string::npos ? closing : closing.substr(how + 6));
    });
}

TEST(CallsSurvive, AMemberFileThatCannotBeWrittenStopsTheCallBeforeItWritesAnything)
{
    for (const Scenario& s : kScenarios) {
        for (const char* readOnly : kMemberFiles) {
            SCOPED_TRACE(std::string(s.what) + ", " + readOnly + " read-only");
            DoorRig rig;
            setUp(rig);
            const std::vector<std::string> before = memberFileBytes(rig);
            const std::string path = rig.dir() + "/" + readOnly;
            test::openToEveryone(rig.dir());
            ::chmod(path.c_str(), 0444);
            const std::string seen = callWhereModesHold(rig, s);
            ::chmod(path.c_str(), 0644);
            EXPECT_EQ(seen, std::string("3 error 70: writing ") + readOnly + ": Permission denied, exit 3");
            EXPECT_EQ(memberFileBytes(rig), before);
            expectWholeAndUsable(rig, s);
        }
    }
}

TEST(CallsSurvive, ADoorDirectoryThatCannotBeWrittenIsNamedBeforeAnythingIsWritten)
{
    DoorRig rig;
    setUp(rig);
    ::unlink((rig.dir() + "/USER.LOG").c_str());
    const std::vector<std::string> before = memberFileBytes(rig);
    test::openToEveryone(rig.dir());
    ::chmod(rig.dir().c_str(), 0555);
    const std::string seen = callWhereModesHold(rig, kScenarios[1]);
    ::chmod(rig.dir().c_str(), 0755);
    EXPECT_EQ(seen, "3 error 70: creating USER.LOG in the directory " + rig.dir() + ": Permission denied, exit 3");
    EXPECT_EQ(memberFileBytes(rig), before);
}

// A utility stopped half way through a pack, and a sign-up stopped before the header that
// makes its member count: the next call starts by putting both right, and tells the sysop
// what it removed.
TEST(CallsSurvive, TheNextCallFirstPutsRightWhatStoppedProgramsLeft)
{
    DoorRig rig;
    setUp(rig);
    rig.writeFile("USERS.TMP", "half a pack");
    rig.writeFile("REPLACE.JNT", "HEARTWYNDER WORK 1\r\n1\r\nUSERS.TMP\r\n");
    // Two members in records 2 and 3: the stopped sign-up's record 4 in both headers.
    std::string index = rig.readFile("USERS.IDX"), match = rig.readFile("MATCH.DAT");
    index[0] = 4;
    match.replace(0, 6, " 4    ");
    rig.writeFile("USERS.IDX", index);
    rig.writeFile("MATCH.DAT", match);

    EXPECT_EQ(call(rig, "MARY JONES", "SECRET"), 0);
    EXPECT_FALSE(rig.fileExists("USERS.TMP"));
    EXPECT_FALSE(rig.fileExists("REPLACE.JNT"));
    EXPECT_EQ(rig.sysopNotes(), std::vector<std::string>{"heartwynder: removed USERS.TMP and REPLACE.JNT, left by a "
                                                         "replacement that was stopped before it was made (the files "
                                                         "it was to replace are as they were)"});
    const check::MemberFiles after = check::checkMemberFiles(rig.dir());
    EXPECT_EQ(after.highestRec, 3);
    EXPECT_EQ(after.indexHighest, 3);
    EXPECT_EQ(after.matchLast, 3);
}

}  // namespace
}  // namespace hw
