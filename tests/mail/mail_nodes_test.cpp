// Several nodes at once on one door directory: members writing to one another, and two
// members looking at one profile.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "tests/mail/mail_fixture.h"

namespace hw::test {
namespace {

// Twelve nodes of 15 messages make 180 in all, and at two text lines each they fill 360 records of
// MSGS.DAT.
constexpr int kNodes = 12;
constexpr int kMessagesEach = 15;

// One spelling serves the seeded member, the name in DOOR.SYS and the recipient typed, so the
// three agree.
std::string memberName(int node) { return "NODE " + std::to_string(node) + " CALLER"; }

// Runs `calls` in a child process per node and waits for them all; each child's exit
// status says whether its calls went as scripted.
void onEveryNode(const std::string& dir, int nodes, const std::function<void(DoorRig&, int)>& calls)
{
    std::vector<pid_t> children;
    for (int node = 0; node < nodes; ++node) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Built after the fork, so each child scripts and runs a rig of its own while sharing
            // only the door directory.
            DoorRig rig(dir);
            const std::string nodeDir = "node" + std::to_string(node);
            ConfigFile cfg;
            // Each node has its own CFG and directory, so no child overwrites the DOOR.SYS of
            // another. Node numbers in the drop file start at 1, the loop's at 0.
            cfg.line(1) = nodeDir;
            rig.writeFile(nodeDir + ".CFG", cfg.text());
            std::filesystem::create_directory(dir + "/" + nodeDir);
            rig.writeFile(nodeDir + "/DOOR.SYS", dropFor(memberName(node), node + 1).text());
            calls(rig, node);
            // A failed expectation in the child is recorded only in the child's memory, so it has
            // to travel in the exit status. Leaving by _exit keeps the child from returning into
            // the test and forking or checking on its own.
            const bool ok = rig.run(nodeDir + ".CFG") == 0 && !::testing::Test::HasFailure();
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    // Waiting starts only when every child is running; a wait inside the fork loop would play the
    // calls one after another.
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a node's call went wrong";
    }
}

// The checks read both numbers back out of this text: the sender from the sixth character, the
// message number after the last blank.
std::string subject(int node, int i) { return "From " + std::to_string(node) + " number " + std::to_string(i); }

TEST(MailNodes, MessagesSentAtOnceAreEachStoredOnceWholeAndInOrder)
{
    DoorRig setup;
    for (int node = 0; node < kNodes; ++node) {
        TestMember m;
        m.record.name = memberName(node);
        m.record.password = "PW";
        seedMember(setup, m);
    }
    onEveryNode(setup.dir(), kNodes, [](DoorRig& rig, int node) {
        logOn(rig, "PW");
        for (int i = 1; i <= kMessagesEach; ++i) {
            const std::string s = subject(node, i);
            // The members write in a ring, node 0 to node 1 and node 11 back to node 0.
            sendMail(rig, memberName((node + 1) % kNodes), s, {s + " line 1", s + " line 2"});
            rig.expect("Can Not Import").expect("To Continue").send(" ").expect("Command? ");
        }
        rig.send("J\r");
    });

    RecordFile dat(setup.files(), setup.dir() + "/MSGS.DAT", kMsgsDatLength),
        idx(setup.files(), setup.dir() + "/MSGS.IDX", kMsgsIdxLength);
    const long messages = kNodes * kMessagesEach;
    // Record 1 is the header, so 180 messages leave 182 as the next free index record and 360
    // lines leave 362 in MSGS.DAT. A message overwritten by another node would leave these lower.
    ASSERT_EQ(readMailNextFree(idx), 2 + messages);
    ASSERT_EQ(readMailNextFree(dat), 2 + 2 * messages);
    std::map<int, int> lastFrom;  // per sender, the number of its last message seen
    long firstLine = 2;
    for (long k = 2; k < 2 + messages; ++k) {
        const MessageIndexRecord m = readMessage(idx, k);
        // The texts follow one another from record 2 without a gap, each its message's own.
        EXPECT_EQ(m.firstLine, static_cast<float>(firstLine)) << k;
        firstLine += 2;
        EXPECT_EQ(readMessageText(dat, m), (std::vector<std::string>{m.subject + " line 1", m.subject + " line 2"}));
        const int node = std::stoi(m.subject.substr(5));
        const int number = std::stoi(m.subject.substr(m.subject.rfind(' ') + 1));
        EXPECT_EQ(m.from, memberName(node));
        EXPECT_EQ(m.to, memberName((node + 1) % kNodes));
        // A sender not yet seen starts at 0, so its first message must be number 1. Messages of
        // different nodes may interleave freely, but one repeated, lost or swapped within a sender
        // breaks the count.
        EXPECT_EQ(number, lastFrom[node] + 1) << "node " << node << " out of order";
        lastFrom[node] = number;
    }
    for (int node = 0; node < kNodes; ++node) EXPECT_EQ(lastFrom[node], kMessagesEach) << node;
}

TEST(MailNodes, TwoMembersBrowsingOneProfileAtOnceBothCount)
{
    constexpr int kViewsEach = 15;
    DoorRig setup;
    for (int node = 0; node < 2; ++node) {
        TestMember m;
        m.record.name = memberName(node);
        m.record.password = "PW";
        seedMember(setup, m);
    }
    seedMember(setup, mary());
    setup.writeFile("QUEST.DAT", clubQuestions());
    onEveryNode(setup.dir(), 2, [](DoorRig& rig, int) {
        logOn(rig, "PW");
        rig.send("B\r");
        for (int i = 0; i < kViewsEach; ++i) {
            rig.expect("? To List> ").send("MARY JONES\r").expect("A member the tests made.").expect("To Continue").send(" ");
            rig.expect("MORE? ").send("N").expect("To Continue").send(" ").expect("To Continue").send(" ");
        }
        rig.expect("? To List> ").send("\r").expect("Command? ").send("J\r");
    });
    const std::string users = setup.readFile("USERS.DAT");
    // The two viewers take records 2 and 3, so Mary's is record 4 and starts at byte 3 * 767 =
    // 2301. The three characters at offset 164 must read " 30", 15 views from each node; an update
    // lost between them would leave less.
    EXPECT_EQ(users.substr(3 * 767 + 164, 3), " " + std::to_string(2 * kViewsEach));
}

}  // namespace
}  // namespace hw::test
