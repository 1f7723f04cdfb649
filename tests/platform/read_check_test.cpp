// What the sysop is told about a file the programs could not use: the Linux path that was
// tried, and the system's reason.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/failure.h"
#include "platform/read_check.h"
#include "tests/support/unprivileged.h"

namespace hw {
namespace {

class ReadCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/hwread.XXXXXX";
        dir = ::mkdtemp(name);
        std::ofstream(dir + "/Door.Sys") << "COM0:\r\n";
        std::filesystem::create_directory(dir + "/NODE1");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string dir;
};

TEST_F(ReadCheck, NamesTheLinuxPathAndTheSystemsReason)
{
    const struct {
        std::string name;
        std::string reason;
    } cases[] = {
        {dir + "/DOOR.SYS", ""},  // found without regard to case
        {"C:" + dir + "\\MISSING.SYS", dir + "/MISSING.SYS: No such file or directory"},
        {dir + "/NODE1", dir + "/NODE1: Is a directory"},
    };
    for (const auto& c : cases) EXPECT_EQ(unreadableReason(c.name), c.reason) << c.name;

    // A file that is there but closed to the program is not missing.
    test::openToEveryone(dir);
    ::chmod((dir + "/Door.Sys").c_str(), 0);
    EXPECT_EQ(test::whereModesHold([&] { return unreadableReason(dir + "/DOOR.SYS"); }),
              dir + "/Door.Sys: Permission denied");

    // A relative name is told from the directory it was tried in.
    const std::string here = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    EXPECT_EQ(unreadableReason("NOSUCH.CFG"), dir + "/NOSUCH.CFG: No such file or directory");
    std::filesystem::current_path(here);
}

TEST_F(ReadCheck, AFailureTellsADosNameAsItsLinuxPath)
{
    const std::string dosName = "C:" + dir + "\\NODE1\\DOOR.SYS";
    EXPECT_EQ((Failure{53, "opening", dosName}.describe()), "opening " + dir + "/NODE1/DOOR.SYS: File not found (53)");
    EXPECT_EQ((Failure{62, "reading line 5 of", "HEARTWYN.CFG"}.describe()),
              "reading line 5 of HEARTWYN.CFG: Input past end of file (62)");
}

}  // namespace
}  // namespace hw
