// The line that closes every call in the log, and where the door finds the call's drop
// file: --dropfile, or DOOR.SYS in the directory of configuration line 1 with %N for the
// node that --node names.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "door/run_door.h"
#include "doorlayer/call_log.h"
#include "platform/pc_keys.h"
#include "screenkit/door_context.h"
#include "tests/rig/door_rig.h"
#include "tests/rig/member_fixture.h"
#include "tests/support/unprivileged.h"

namespace hw {
namespace {

struct EndCase {
    const char* what;
    const char* line1;  // of DOOR.SYS
    std::function<void(DoorRig&)> script;
    const char* line;   // the closing line
    int exitCode;
    const char* minutes = "30";  // DOOR.SYS line 19
};

class CallLine : public ::testing::TestWithParam<EndCase> {};

TEST_P(CallLine, SaysHowTheCallEnded)
{
    const EndCase& c = GetParam();
    DoorRig rig;
    DropFile drop;
    drop.line(1) = c.line1;
    drop.line(19) = c.minutes;
    rig.writeDoor({}, drop);
    seedMember(rig);
    c.script(rig);
    EXPECT_EQ(rig.run(), c.exitCode);
    EXPECT_EQ(rig.callLine(), c.line);
}

void toTheMenu(DoorRig& rig) { rig.expect("Password:").send("secret\r").expect("since your last").send(" ").expect("Command? "); }

INSTANTIATE_TEST_SUITE_P(
    Cases, CallLine,
    ::testing::Values(
        EndCase{"Quit", "COM0:", [](DoorRig& r) { toTheMenu(r); r.idle(150).send("J\r"); },
                "node 1, caller JOHN SMITH, local, 3 min, quit, exit 0", 0},
        EndCase{"WrongPassword", "COM0:",
                [](DoorRig& r) { r.expect("Password:").send("wrong\rwrong\rwrong\rwrong\r"); },
                "node 1, caller JOHN SMITH, local, 0 min, wrong password, exit 0", 0},
        EndCase{"NoResponse", "COM0:", [](DoorRig& r) { r.expect("Password:").idle(300); },
                "node 1, caller JOHN SMITH, local, 4 min, no response, exit 0", 0},
        EndCase{"TimeUp", "COM0:", [](DoorRig& r) { toTheMenu(r); r.idle(200); },
                "node 1, caller JOHN SMITH, local, 2 min, time up, exit 0", 0, "2"},
        EndCase{"SysopHangUp", "COM0:", [](DoorRig& r) { toTheMenu(r); r.key(scan::F8); },
                "node 1, caller JOHN SMITH, local, 0 min, sysop hang-up, exit 0", 0},
        EndCase{"CarrierLost", "COM1:", [](DoorRig& r) { r.expectCaller("Password:").idle(70).hangUp(); },
                "node 1, caller JOHN SMITH, COM1 at 38400 bps, 1 min, carrier lost, exit 4", 4}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(CallLineOfANewCaller, WhoWillNotJoinSaysSo)
{
    DoorRig rig;
    rig.writeDoor();
    rig.expect("Couldn't find 'em!").send(" ").expect("Continue? ").send("N\r");
    EXPECT_EQ(rig.run(), 0);
    EXPECT_EQ(rig.callLine(), "node 1, caller JOHN SMITH, local, 0 min, declined to join, exit 0");
}

// A stop before the door kit exists (the program's own checks) tells the same line as a
// start-up stop of the call.
TEST(CallLineOfAStop, BeforeTheCallLooksLikeOneOfTheCall)
{
    DoorRig rig;
    EXPECT_EQ(rig.run(""), 1);
    EXPECT_EQ(rig.callLine(),
              stopBeforeTheCallLine(std::nullopt, "Configuration File Not Specified. (Try 'heartwynder --help')"));
    EXPECT_EQ(stopBeforeTheCallLine(3, "why"), "node 3, caller ?, ?, 0 min, start-up stop: why, exit 1");
}

// One call run with the options the program's main takes from --dropfile and --node.
struct Started {
    int code;
    std::string line;
};

Started callWith(DoorRig& rig, std::string dropFile, std::optional<int> node)
{
    Started s{};
    s.code = rig.runProgram([&](Platform& platform) {
        DoorContext d(platform);
        d.kit.dropFile = dropFile;
        d.kit.nodeOption = node;
        const int code = runDoor(d, "HEARTWYN.CFG");
        s.line = d.kit.callLine;
        return code;
    });
    return s;
}

class DropFileChoice : public ::testing::Test {
protected:
    // Configuration line 1 as given; DOOR.SYS written at `where` with node `node`.
    void door(const std::string& line1, const std::string& where, int node = 1)
    {
        ConfigFile config;
        config.line(1) = line1;
        rig.writeFile("HEARTWYN.CFG", config.text());
        DropFile drop;
        drop.line(4) = std::to_string(node);
        std::filesystem::create_directories(std::filesystem::path(rig.dir() + "/" + where).parent_path());
        rig.writeFile(where, drop.text());
    }
    void declines() { rig.expect("Couldn't find 'em!").send(" ").expect("Continue? ").send("N\r"); }
    DoorRig rig;
};

TEST_F(DropFileChoice, TheNodeStandsForPercentNInLineOne)
{
    door(rig.dir() + "/node%N", "node2/DOOR.SYS", 2);
    declines();
    const Started s = callWith(rig, "", 2);
    EXPECT_EQ(s.code, 0);
    EXPECT_EQ(s.line, "node 2, caller JOHN SMITH, local, 0 min, declined to join, exit 0");
    EXPECT_EQ(rig.sysopNotes(), std::vector<std::string>{});
}

TEST_F(DropFileChoice, ADropFileNamedOnTheCommandLineWinsOverLineOne)
{
    door("/nonexistent/node1", "bbs/NODE7.SYS", 7);
    declines();
    EXPECT_EQ(callWith(rig, rig.dir() + "/bbs/NODE7.SYS", std::nullopt).line,
              "node 7, caller JOHN SMITH, local, 0 min, declined to join, exit 0");
}

// DOOR.SYS says which node the call is on; --node only finds the file, and a node that
// disagrees is told to the sysop.
TEST_F(DropFileChoice, TheDropFilesNodeWinsAndADisagreementIsTold)
{
    door(rig.dir(), "DOOR.SYS", 1);
    declines();
    EXPECT_EQ(callWith(rig, "", 3).line, "node 1, caller JOHN SMITH, local, 0 min, declined to join, exit 0");
    EXPECT_EQ(rig.sysopNotes(),
              std::vector<std::string>{"heartwynder: --node=3, but DOOR.SYS says node 1: the call is node 1"});
}

TEST_F(DropFileChoice, PercentNWithoutANodeIsAStartUpStop)
{
    door(rig.dir() + "/node%N", "node2/DOOR.SYS", 2);
    rig.expect("Could Not Read DOOR.SYS");
    const Started s = callWith(rig, "", std::nullopt);
    EXPECT_EQ(s.code, 1);
    EXPECT_EQ(s.line, "node ?, caller ?, ?, 0 min, start-up stop: Could Not Read DOOR.SYS: line 1 of HEARTWYN.CFG "
                      "holds %N, which stands for the node, but no --node was given, exit 1");
}

// A drop file or configuration that is there but closed to the door is not "not found".
TEST_F(DropFileChoice, AFileThatCannotBeReadSaysWhyWithItsLinuxPath)
{
    door(rig.dir() + "/node%N", "node4/DOOR.SYS", 4);
    test::openToEveryone(rig.dir());
    const struct {
        const char* closed;
        const char* said;
    } cases[] = {
        {"node4/DOOR.SYS", "start-up stop: Could Not Read DOOR.SYS: {dir}/node4/DOOR.SYS: Permission denied "
                           "(DOOR.SYS in the directory of line 1 of HEARTWYN.CFG), exit 1"},
        {"HEARTWYN.CFG", "start-up stop: the configuration file {dir}/HEARTWYN.CFG: Permission denied, exit 1"},
    };
    for (const auto& c : cases) {
        const std::string path = rig.dir() + "/" + c.closed;
        ::chmod(path.c_str(), 0);
        const std::string line = test::whereModesHold([&] {
            rig.setHeadless(true);
            return callWith(rig, "", 4).line;
        });
        ::chmod(path.c_str(), 0666);
        std::string said = c.said;
        said.replace(said.find("{dir}"), 5, rig.dir());
        EXPECT_EQ(line, "node 4, caller ?, ?, 0 min, " + said) << c.closed;
    }
}

}  // namespace
}  // namespace hw
