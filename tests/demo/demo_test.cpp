#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/demo/demo_members.h"
#include "tests/match/sign_up_script.h"
#include "tests/rig/door_rig.h"

namespace hw {
namespace {

std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// demo/ holds what the generator writes; run make_demo_members demo after changing it.
TEST(Demo, TheShippedMembersAreTheGeneratorsOutput)
{
    DoorRig scratch;
    writeDemoMembers(scratch.dir());
    for (const char* name : {"USERS.DAT", "USERS.IDX", "MATCH.DAT"})
        EXPECT_EQ(bytesOf(std::string(HW_DEMO_DIR) + "/" + name), scratch.readFile(name)) << name;
}

// The call the README describes: the demo caller signs up, answering ABC to every
// match question, and the search lists the demo member his row of the table reaches.
TEST(Demo, TheFirstTimeCallerSignsUpAndFindsAMatch)
{
    DoorRig rig;
    for (const auto& entry : std::filesystem::directory_iterator(HW_DEMO_DIR))
        std::filesystem::copy_file(entry.path(), rig.dir() + "/" + entry.path().filename().string());
    test::SignUpKeys keys;
    keys.profile = "AAC" + std::string(10, 'A');
    keys.match.assign(8, "ABC");
    rig.expect("Hi Demo Caller!");
    test::scriptSignUp(rig, keys);
    rig.expect("Command? ").send("F\r").expect("All Ages").send("\r").expect("around 60").send("50\r");
    rig.expect("ROSE MARLOW").expect("100%").expect("Lakeside, OR").expect(" 1 ").expect("match made today!");
    rig.expect("To Continue").send(" ").expect("Command? ").send("J\r");
    EXPECT_EQ(rig.run(), 0);
}

}  // namespace
}  // namespace hw
