/*
 * Writes a DOOR.SYS into a fresh temporary directory and checks what READDOORSYS makes of it, then
 * checks the arithmetic of the door clock. A test edits lines of a prepared drop file, passes it
 * to the fixture's `read` and looks at the session in the kit. A result of 0 is a session filled
 * in, 1 is a missing file, and a file cut too short throws.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "doorlayer/call_end.h"
#include "doorlayer/start_up.h"
#include "doorlayer/time_limit.h"
#include "platform/failure.h"
#include "tests/doorlayer/kit_fixture.h"
#include "tests/rig/door_rig.h"
#include "tests/support/case_names.h"

namespace hw {
namespace {

// DOOR.SYS in a temporary directory, read into a session.
class DropFileReading : public ::testing::Test, protected KitFixture {
protected:
    DropFileReading()
    {
        // mkdtemp overwrites the X's in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/hwdrop.XXXXXX";
        dir = ::mkdtemp(pattern);
        kit.config.doorSysDir = dir;
    }
    ~DropFileReading() override { std::filesystem::remove_all(dir); }
    int read(const DropFile& d, int lines = 52)
    {
        // The stream is a temporary: it is closed, and its bytes are in the file, before
        // READDOORSYS opens it.
        std::ofstream(dir + "/DOOR.SYS", std::ios::binary) << d.text(lines);
        return READDOORSYS(kit);
    }
    std::string dir;
    DropFile drop;
};

TEST_F(DropFileReading, NamesAreSplitAndProperCased)
{
    drop.line(10) = "MARY ANN SMITH";
    ASSERT_EQ(read(drop), 0);
    EXPECT_EQ(kit.session.userName, "MARY ANN SMITH");
    EXPECT_EQ(kit.session.firstName, "Mary");
    // Only the first blank splits: the rest is one last name, with a capital at its start alone.
    EXPECT_EQ(kit.session.lastName, "Ann smith");
}

TEST_F(DropFileReading, ASysopTakesTheSysopsName)
{
    drop.line(10) = "SYSOP";
    drop.line(35) = "GREG HOUSE  ";
    ASSERT_EQ(read(drop), 0);
    EXPECT_EQ(kit.session.firstName, "Greg house");
    EXPECT_EQ(kit.session.lastName, "");
}

struct SpeedCase {
    const char* line5;
    int speed;
};
class PortSpeed : public DropFileReading, public ::testing::WithParamInterface<SpeedCase> {};
TEST_P(PortSpeed, ComesFromLineFive)
{
    drop.line(2) = "2400";
    drop.line(5) = GetParam().line5;
    ASSERT_EQ(read(drop), 0);
    EXPECT_EQ(kit.session.portSpeed, GetParam().speed);
}
INSTANTIATE_TEST_SUITE_P(Cases, PortSpeed,
                         ::testing::Values(SpeedCase{"N", 2400}, SpeedCase{"Y", 19200}, SpeedCase{"38400", 38400},
                                           SpeedCase{"fast", 0}),
                         [](const auto& i) { return "Line5Is" + test::caseName(i.param.line5); });

TEST_F(DropFileReading, FlagsAndFieldsKeepTheirLine)
{
    drop.line(1) = "COM2:";
    drop.line(11) = "Paris, Texas";
    drop.line(14) = "pass  ";
    drop.line(20) = "GR";
    drop.line(22) = "Y";
    drop.line(40) = "N";
    ASSERT_EQ(read(drop), 0);
    EXPECT_EQ(kit.session.comPort, 2);
    EXPECT_EQ(kit.session.localMode, 0);
    EXPECT_EQ(kit.session.callingFrom, "Paris, Texas");
    EXPECT_EQ(kit.session.bbsPassword, "pass");
    EXPECT_EQ(kit.session.graphics, 1);
    EXPECT_EQ(kit.session.callerExpert, 1);
    EXPECT_EQ(kit.session.node, 0);
}

TEST_F(DropFileReading, ThirtyFiveLinesAreEnough)
{
    EXPECT_EQ(read(drop, 35), 0);
    try {
        read(drop, 34);
        FAIL();
    } catch (const Failure& f) {
        EXPECT_EQ(f.code, 62);
        EXPECT_EQ(f.operation, "reading line 35 of");
    }
}

TEST_F(DropFileReading, AMissingFileIsOne)
{
    kit.config.doorSysDir = dir + "/nowhere";
    EXPECT_EQ(READDOORSYS(kit), 1);
}

TEST(Clock, DoorSecondsCountAcrossMidnightAndYears)
{
    // 3652 days of 86400 seconds since 1970: ten years and the leap days of 1972 and 1976.
    EXPECT_EQ(secondsOf({1980, 1, 1, 0, 0, 0}), 315532800);
    EXPECT_EQ(secondsOf({2026, 12, 21, 0, 0, 5}) - secondsOf({2026, 12, 20, 23, 59, 55}), 10);
    EXPECT_EQ(secondsOf({2025, 1, 1, 0, 0, 0}) - secondsOf({2024, 12, 31, 0, 0, 0}), 86400);
    EXPECT_EQ(secondsOf({2024, 3, 1, 0, 0, 0}) - secondsOf({2024, 2, 28, 0, 0, 0}), 2 * 86400);
}

}  // namespace
}  // namespace hw
