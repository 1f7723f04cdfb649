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
        char pattern[] = "/tmp/hwdrop.XXXXXX";
        dir = ::mkdtemp(pattern);
        kit.config.doorSysDir = dir;
    }
    ~DropFileReading() override { std::filesystem::remove_all(dir); }
    int read(const DropFile& d, int lines = 52)
    {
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

// DOOR32.SYS in the same directory, read into the same session fields.
class Door32Reading : public DropFileReading {
protected:
    int read32(const Door32File& d, int lines = 11, const char* name = "DOOR32.SYS", bool lineFeedsOnly = false)
    {
        std::string text = d.text(lines);
        if (lineFeedsOnly)
            for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
        std::ofstream(dir + "/" + name, std::ios::binary) << text;
        return READDOORSYS(kit);
    }
    Door32File drop32;
};

class Door32Lines : public Door32Reading, public ::testing::WithParamInterface<bool> {};

// Every line goes where its DOOR.SYS counterpart would; what DOOR32.SYS has no line for
// gets a default the screens and files can live with.
TEST_P(Door32Lines, GoWhereDoorSysWouldPutThem)
{
    const std::vector<std::string> lines = {"2", "5", "115200", "Night Owl BBS 1.2", "44", "MARY ANN SMITH",
                                            "Maz", "255", "45", "1", "3"};
    for (int n = 1; n <= 11; ++n) drop32.line(n) = lines[static_cast<std::size_t>(n - 1)];
    ASSERT_EQ(read32(drop32, 11, "DOOR32.SYS", GetParam()), 0);
    const DoorSession& s = kit.session;
    EXPECT_EQ(s.dropFile, "DOOR32.SYS");
    EXPECT_EQ(s.commType, 2);
    EXPECT_EQ(s.comPort, 1);
    EXPECT_EQ(s.localMode, 0);
    EXPECT_EQ(s.namedLine.kind, SerialRequest::NamedLine::Kind::Descriptor);
    EXPECT_EQ(s.namedLine.fd, 5);
    EXPECT_TRUE(s.namedLine.telnet);
    EXPECT_FALSE(s.namedLine.serialPort);
    EXPECT_EQ(s.baudRate, 115200);
    EXPECT_EQ(s.portSpeed, 115200);
    EXPECT_EQ(s.bbsSoftware, "Night Owl BBS 1.2");
    EXPECT_EQ(s.userName, "MARY ANN SMITH");
    EXPECT_EQ(s.firstName, "Mary");
    EXPECT_EQ(s.lastName, "Ann smith");
    EXPECT_EQ(s.securityLevel, 255);
    EXPECT_EQ(s.minutesRemaining, 45);
    EXPECT_EQ(s.graphics, 1);
    EXPECT_EQ(s.node, 3);
    // The defaults.
    EXPECT_EQ(s.pageLength, 24);
    EXPECT_EQ(s.sysopName, "SysOp");
    EXPECT_EQ(s.callingFrom, "");
    EXPECT_EQ(s.homePhone + s.busPhone + s.bbsPassword + s.lastCallDate + s.expires, "");
    EXPECT_EQ(s.timesOn + s.uploads + s.downloads + s.callerExpert + s.pageBell, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Door32Lines, ::testing::Bool(),
                         [](const auto& i) { return i.param ? std::string("LineFeeds") : std::string("CrLf"); });

struct EmulationCase {
    const char* line10;
    int graphics;
};
class Door32Emulation : public Door32Reading, public ::testing::WithParamInterface<EmulationCase> {};

// ASCII is a plain caller; ANSI, AVATAR, RIP and Max Graphics terminals all take ANSI.
TEST_P(Door32Emulation, MakesAnAnsiCallerOrAPlainOne)
{
    drop32.line(10) = GetParam().line10;
    ASSERT_EQ(read32(drop32), 0);
    EXPECT_EQ(kit.session.graphics, GetParam().graphics);
}

INSTANTIATE_TEST_SUITE_P(Cases, Door32Emulation,
                         ::testing::Values(EmulationCase{"0", 0}, EmulationCase{"1", 1}, EmulationCase{"2", 1},
                                           EmulationCase{"3", 1}, EmulationCase{"4", 1}, EmulationCase{"5", 0}),
                         [](const auto& i) { return std::string("Emulation") + i.param.line10; });

TEST_F(Door32Reading, TheAliasStandsInForARealNameTheBbsDoesNotKnow)
{
    drop32.line(6) = "  ";
    drop32.line(7) = "ROSEBUD";
    ASSERT_EQ(read32(drop32), 0);
    EXPECT_EQ(kit.session.userName, "ROSEBUD");
    EXPECT_EQ(kit.session.firstName, "Rosebud");
}

TEST_F(Door32Reading, ASocketsSpeedOfZeroDrivesThePortAt38400)
{
    drop32.line(1) = "2";
    drop32.line(3) = "0";
    ASSERT_EQ(read32(drop32), 0);
    EXPECT_EQ(kit.session.baudRate, 0);
    EXPECT_EQ(kit.session.portSpeed, 38400);
}

TEST_F(Door32Reading, AShortFileOrATooLargeNumberFailsNamingTheLine)
{
    EXPECT_EQ(read32(drop32, 11), 0);
    const std::pair<int, const char*> bad[] = {{62, "reading line 11 of"}, {6, "reading line 9 of"}};
    for (const auto& [code, operation] : bad) {
        Door32File d;
        if (code == 6) d.line(9) = "99999";
        try {
            read32(d, code == 62 ? 10 : 11);
            ADD_FAILURE() << "read " << operation;
        } catch (const Failure& f) {
            EXPECT_EQ(f.code, code);
            EXPECT_EQ(f.operation, operation);
            EXPECT_EQ(f.file, "DOOR32.SYS");
        }
    }
}

// DOOR.SYS wins when both are there; DOOR32.SYS is found in any letter case.
TEST_F(Door32Reading, IsReadOnlyWhereThereIsNoDoorSys)
{
    drop32.line(6) = "DOOR32 CALLER";
    ASSERT_EQ(read32(drop32, 11, "door32.sys"), 0);
    EXPECT_EQ(kit.session.userName, "DOOR32 CALLER");
    ASSERT_EQ(read(drop), 0);
    EXPECT_EQ(kit.session.dropFile, "DOOR.SYS");
    EXPECT_EQ(kit.session.userName, "JOHN SMITH");
    std::filesystem::remove(dir + "/DOOR.SYS");
    std::filesystem::remove(dir + "/door32.sys");
    EXPECT_EQ(READDOORSYS(kit), 1);
}

TEST(Clock, DoorSecondsCountAcrossMidnightAndYears)
{
    EXPECT_EQ(secondsOf({1980, 1, 1, 0, 0, 0}), 315532800);
    EXPECT_EQ(secondsOf({2026, 12, 21, 0, 0, 5}) - secondsOf({2026, 12, 20, 23, 59, 55}), 10);
    EXPECT_EQ(secondsOf({2025, 1, 1, 0, 0, 0}) - secondsOf({2024, 12, 31, 0, 0, 0}), 86400);
    EXPECT_EQ(secondsOf({2024, 3, 1, 0, 0, 0}) - secondsOf({2024, 2, 28, 0, 0, 0}), 2 * 86400);
}

}  // namespace
}  // namespace hw
