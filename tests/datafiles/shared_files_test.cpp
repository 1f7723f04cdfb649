// Door copies on several nodes count calls, log them and sign up members on the same files
// at the same time; each process here opens the files for itself, as a node does.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "datafiles/member_files.h"
#include "test_records.h"
#include "tests/rig/test_member.h"

namespace hw {
namespace {

// Forks sixteen processes that write the same four files at once, then has the parent check that
// nothing was lost, doubled or mixed up. Names, cities and answers are worked out from the node
// and call numbers alone, so the parent can rebuild what the children stored without hearing from
// them. The directory starts empty, so the very first writes compete too. The parent reads only
// after waiting for the children, because the totals hold only once the writers have ended.
constexpr int kNodes = 16;
constexpr int kCallsPerNode = 50;
constexpr int kMembersPerNode = 5;

std::string callerName(int node, int call) { return "CALLER " + std::to_string(node) + "-" + std::to_string(call); }

// City and wishes lead back to one node and member: node 3, member 2 lives in City 302 and wishes
// D, with 2 in slot 4. A record mixed from two members' writes would not match.
TestMember memberOf(int node, int member)
{
    TestMember m;
    m.record.name = "Member " + std::to_string(node) + "-" + std::to_string(member);
    m.record.city = "City " + std::to_string(node * 100 + member);
    m.record.password = "PW" + std::to_string(node);
    m.record.lastTime = "12:00";
    m.record.answers = std::string(75, static_cast<char>('A' + member));
    m.match.answers.fill(std::string(1, static_cast<char>('A' + node)));
    m.match.answers[4] = std::to_string(member);
    m.record.bio.fill("Bio of " + m.record.name);
    return m;
}

void runNode(const test::TempDir& dir, int node)
{
    FileLayer files;  // the node's own
    RecordFile usersDat(files, dir.file("USERS.DAT"), kUsersDatLength);
    RecordFile usersIdx(files, dir.file("USERS.IDX"), kUsersIdxLength);
    RecordFile matchDat(files, dir.file("MATCH.DAT"), kMatchDatLength);
    RecordFile userLog(files, dir.file("USER.LOG"), kUserLogLength);
    for (int call = 0; call < kCallsPerNode; ++call) {
        countCall(usersDat, "07-04-1993");
        appendCall(userLog, callerName(node, call), "Somewhere", "07-04-1993", "12:00");
        // 50 / 5 is 10, so calls 0, 10, 20, 30 and 40 store members 0 to 4. The calls must divide
        // evenly by the members, or a node would store more than the test expects.
        if (call % (kCallsPerNode / kMembersPerNode) == 0)
            storeMember(usersDat, usersIdx, matchDat, memberOf(node, call / (kCallsPerNode / kMembersPerNode)),
                           "07-04-1993");
    }
}

TEST(SharedFiles, ConcurrentNodesLoseNoCountAndShareNoRecord)
{
    FileLayer files;
    test::TempDir dir;
    std::set<pid_t> children;
    for (int node = 0; node < kNodes; ++node) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child reports failure by its exit code and leaves through _exit. Returning from
            // the test instead would run the destructor of its copy of dir and remove the
            // directory under the other nodes.
            int rc = 0;
            try {
                runNode(dir, node);
            } catch (...) {
                rc = 1;
            }
            ::_exit(rc);
        }
        children.insert(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    const int calls = kNodes * kCallsPerNode, members = kNodes * kMembersPerNode;
    RecordFile usersDat(files, dir.file("USERS.DAT"), kUsersDatLength);
    RecordFile usersIdx(files, dir.file("USERS.IDX"), kUsersIdxLength);
    RecordFile matchDat(files, dir.file("MATCH.DAT"), kMatchDatLength);
    RecordFile userLog(files, dir.file("USER.LOG"), kUserLogLength);

    const UsersHeader h = readUsersHeader(usersDat);
    EXPECT_EQ(h.totalCalls, calls);
    EXPECT_EQ(h.memberCount, members);
    // Record 1 is the header, so 80 members fill records 2 to 81 and the next free one is 82.
    EXPECT_EQ(h.highestRec, members + 1);
    EXPECT_EQ(h.nextFree, members + 2);

    ASSERT_EQ(readCallerLog(userLog, 1).last, calls + 1);
    // A multiset keeps repeats, so a call logged twice shows up as well as a lost one, whatever
    // order the nodes wrote in.
    std::multiset<std::string> logged;
    for (int k = 2; k <= calls + 1; ++k) logged.insert(readCallerLog(userLog, k).name);
    std::multiset<std::string> expectedCalls;
    for (int node = 0; node < kNodes; ++node)
        for (int call = 0; call < kCallsPerNode; ++call) expectedCalls.insert(callerName(node, call));
    EXPECT_EQ(logged, expectedCalls);

    std::map<std::string, TestMember> expectedMembers;
    for (int node = 0; node < kNodes; ++node)
        for (int member = 0; member < kMembersPerNode; ++member) {
            TestMember m = memberOf(node, member);
            // Keyed by memberKey's form of the name, because the lookup below uses the name as it
            // was stored.
            expectedMembers.emplace(memberKey(m.record.name), m);
        }
    EXPECT_EQ(readNameIndex(usersIdx, 1).highest, members + 1);
    EXPECT_EQ(readMatch(matchDat, 1).last, members + 1);
    for (int r = 2; r <= members + 1; ++r) {
        SCOPED_TRACE(r);
        const MemberRecord member = readMember(usersDat, r);
        const auto expected = expectedMembers.find(member.name);
        ASSERT_NE(expected, expectedMembers.end()) << member.name;
        EXPECT_EQ(member.city, expected->second.record.city);
        EXPECT_EQ(member.answers, expected->second.record.answers);
        const NameIndexRecord index = readNameIndex(usersIdx, r);
        EXPECT_EQ(index.name, member.name);
        EXPECT_EQ(index.recNo, r);
        const MatchRecord match = readMatch(matchDat, r);
        EXPECT_EQ(match.name, member.name);
        EXPECT_EQ(match.answers, expected->second.match.answers);
        expectedMembers.erase(expected);  // so that a member stored twice is caught
    }
    EXPECT_TRUE(expectedMembers.empty());
}

}  // namespace
}  // namespace hw
