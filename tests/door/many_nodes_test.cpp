// Several nodes of a BBS run the door at once on the same files.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "datafiles/member_files.h"
#include "datafiles/text_number.h"
#include "tests/rig/member_fixture.h"
#include "tests/rig/door_rig.h"

namespace hw {
namespace {

// Together the nodes make 16 times 50, or 800, calls, and the checks at the end rest on that
// total.
constexpr int kNodes = 16;
constexpr int kCallsEach = 50;

// Seeding, the drop files and the final tally all build the name here, so a logged call can be
// traced to its node.
std::string memberName(int node) { return "NODE " + std::to_string(node) + " CALLER"; }

// One node's calls: its member logs on and quits, over and over. The child's exit
// status says whether every call went as scripted.
[[noreturn]] void runNode(const std::string& dir, int node)
{
    // This rig works in the directory the parent made, so the member files are shared by all
    // nodes.
    DoorRig rig(dir);
    DropFile drop;
    drop.line(4) = std::to_string(node);
    drop.line(10) = memberName(node);
    const std::string config = "NODE" + std::to_string(node) + ".CFG";
    ConfigFile cfg;
    cfg.line(1) = "node" + std::to_string(node);
    rig.writeFile(config, cfg.text());
    std::filesystem::create_directory(dir + "/node" + std::to_string(node));
    rig.writeFile("node" + std::to_string(node) + "/DOOR.SYS", drop.text());
    bool ok = true;
    for (int call = 0; call < kCallsEach && ok; ++call) {
        rig.expect("Password:").send("PW\r").expect("since your last log-on.").send(" ").expect("Command? ").send("J\r");
        // A failed expectation in a child is not seen by the parent's test run, so it is folded
        // into the exit status.
        ok = rig.run(config) == 0 && !::testing::Test::HasFailure();
    }
    ::_exit(ok ? 0 : 1);
}

TEST(ManyNodes, EveryCallIsCountedAndLoggedExactlyOnce)
{
    DoorRig setup;
    for (int node = 0; node < kNodes; ++node) {
        TestMember m;
        m.record.name = memberName(node);
        m.record.password = "PW";
        seedMember(setup, m);
    }
    std::vector<pid_t> children;
    for (int node = 0; node < kNodes; ++node) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // runNode leaves through _exit, so a child never goes on to fork and never runs the parent
        // rig's destructor.
        if (pid == 0) runNode(setup.dir(), node);
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        // The files are read only after every child has ended.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a node's calls went wrong";
    }

    const std::string usersDat = setup.readFile("USERS.DAT");
    EXPECT_EQ(readTextNumber(usersDat.substr(6, 6)), kNodes * kCallsEach);

    const std::string log = setup.readFile("USER.LOG");
    ASSERT_EQ(log.size(), static_cast<std::size_t>(1 + kNodes * kCallsEach) * 79);
    // The number is stored low byte first: 801 is 0x21 0x03, or 33 + 3 * 256. The casts keep bytes
    // above 127 from turning negative.
    const int last = static_cast<unsigned char>(log[0]) | static_cast<unsigned char>(log[1]) << 8;
    EXPECT_EQ(last, 1 + kNodes * kCallsEach);
    std::map<std::string, int> callsByName;
    for (int n = 2; n <= last; ++n) {
        std::string name = log.substr(static_cast<std::size_t>(n - 1) * 79 + 2, 32);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        ++callsByName[name];
    }
    // A call written over another's would leave a count below 50.
    ASSERT_EQ(callsByName.size(), static_cast<std::size_t>(kNodes));
    for (int node = 0; node < kNodes; ++node) EXPECT_EQ(callsByName[memberName(node)], kCallsEach) << node;
}

}  // namespace
}  // namespace hw
