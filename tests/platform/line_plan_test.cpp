// Which line a call gets: the options, the drop file, standard input, the COM port.
#include <gtest/gtest.h>

#include "platform/line_plan.h"
#include "tests/support/case_names.h"

namespace hw {
namespace {

using Kind = SerialRequest::NamedLine::Kind;
using Telnet = LinePlan::Telnet;

// Checks which line planLine picks for a call, and why, from a table of situations. Each row gives
// the four inputs: an option line or none, the telnet option, a line named by a drop file, and the
// state of standard input. The rest of the row is the plan expected from them. Read together, the
// rows fix the order of precedence: the option line, then the named line, then a socket or foreign
// terminal on standard input, and last the COM port.
struct PlanCase {
    const char* what;
    const char* chosen;  // --line, or nullptr
    bool telnetOption;
    SerialRequest::NamedLine named;
    StandardInput in;
    std::string spec;
    bool serialPort;
    Telnet telnet;
    std::string why;
};

// Both flags default to false, so a raw socket is written with just its kind, descriptor and text.
SerialRequest::NamedLine named(Kind kind, int fd, const char* where, bool serial = false, bool telnet = false)
{
    SerialRequest::NamedLine n;
    n.kind = kind;
    n.fd = fd;
    n.where = where;
    n.serialPort = serial;
    n.telnet = telnet;
    return n;
}

// The three flags are set by position: a socket, a terminal, the door's own terminal. Reordering
// the members of StandardInput would silently change what the rows mean.
constexpr StandardInput kSocket{true, false, false}, kOtherTerminal{false, true, false}, kOwnTerminal{false, true, true},
    kNothing{};

class LinePlans : public ::testing::TestWithParam<PlanCase> {};

TEST_P(LinePlans, FollowTheOrderOfWhatNamesTheLine)
{
    const PlanCase& c = GetParam();
    SerialRequest r;
    // The same port stands behind each row, so a row that falls through expects /dev/ttyS1 for
    // COM2: the device number is one lower than the COM number.
    r.comNumber = 2;
    r.named = c.named;
    std::optional<ChosenLine> chosen;
    // The parse result is dereferenced at once, so a line given in the table must be one
    // parseLineSpec accepts. A null entry leaves the optional empty.
    if (c.chosen) chosen = ChosenLine{*parseLineSpec(c.chosen), "--line"};
    const LinePlan plan = planLine(chosen, c.telnetOption, r, c.in);
    EXPECT_EQ(plan.spec.text(), c.spec);
    EXPECT_EQ(plan.spec.serialPort, c.serialPort);
    EXPECT_EQ(plan.telnet, c.telnet);
    EXPECT_EQ(plan.why, c.why);
}

// These differ in their flags. The serial one stays without telnet even when the option asks for
// it, while the DOOR.SYS socket sets neither flag and so follows the option.
const SerialRequest::NamedLine kDoor32Telnet = named(Kind::Descriptor, 7, "DOOR32.SYS comm type 2", false, true);
const SerialRequest::NamedLine kDoor32Serial = named(Kind::Descriptor, 4, "DOOR32.SYS comm type 1", true);
const SerialRequest::NamedLine kDoorSysSocket = named(Kind::Descriptor, 5, "DOOR.SYS line 1 COM0:SOCKET5");

INSTANTIATE_TEST_SUITE_P(
    Cases, LinePlans,
    ::testing::Values(
        PlanCase{"OptionWinsOverTheDropFile", "/dev/ttyUSB0", false, kDoor32Telnet, kSocket, "/dev/ttyUSB0", false,
                 Telnet::No, "--line"},
        PlanCase{"ListenerAlwaysSpeaksTelnet", "listen:127.0.0.1:0", false, {}, kNothing, "listen:127.0.0.1:0", false,
                 Telnet::Yes, "--line"},
        PlanCase{"OptionLineWithTelnet", "fd:5", true, {}, kNothing, "fd:5", false, Telnet::Yes, "--line"},
        PlanCase{"Door32TelnetSocket", nullptr, false, kDoor32Telnet, kSocket, "fd:7", false, Telnet::Yes,
                 "DOOR32.SYS comm type 2"},
        PlanCase{"Door32SerialNeverTelnet", nullptr, true, kDoor32Serial, kNothing, "fd:4", true, Telnet::No,
                 "DOOR32.SYS comm type 1"},
        PlanCase{"DoorSysSocketRaw", nullptr, false, kDoorSysSocket, kNothing, "fd:5", false, Telnet::No,
                 "DOOR.SYS line 1 COM0:SOCKET5"},
        PlanCase{"DoorSysSocketWithTelnet", nullptr, true, kDoorSysSocket, kNothing, "fd:5", false, Telnet::Yes,
                 "DOOR.SYS line 1 COM0:SOCKET5"},
        PlanCase{"DoorSysStdio", nullptr, false, named(Kind::Stdio, -1, "DOOR.SYS line 1 COM0:STDIO"), kSocket, "stdio",
                 false, Telnet::No, "DOOR.SYS line 1 COM0:STDIO"},
        PlanCase{"SocketOnStandardInput", nullptr, false, {}, kSocket, "stdio", false, Telnet::IfSpokenFirst,
                 "a socket on standard input"},
        PlanCase{"SocketOnStandardInputWithTelnet", nullptr, true, {}, kSocket, "stdio", false, Telnet::Yes,
                 "a socket on standard input"},
        PlanCase{"AnotherTerminalOnStandardInput", nullptr, false, {}, kOtherTerminal, "stdio", false, Telnet::No,
                 "a terminal on standard input that is not the door's own"},
        PlanCase{"TheDoorsOwnTerminal", nullptr, false, {}, kOwnTerminal, "/dev/ttyS1", false, Telnet::No, "COM2"},
        PlanCase{"NothingElse", nullptr, true, {}, kNothing, "/dev/ttyS1", false, Telnet::No, "COM2"}),
    test::namedBy(&PlanCase::what));

}  // namespace
}  // namespace hw
