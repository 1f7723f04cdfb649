// The command line the three programs share: GNU order and forms, the environment behind
// an option, and usage errors that name where a bad value came from.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "programs/command_line.h"

namespace hw {
namespace {

// Follows the checker convention of the option table: no value means the text is good, and a
// string is the complaint that ends up after "name=value: " in the usage error. Empty text is
// refused as well.
std::optional<std::string> digitsOnly(std::string_view text)
{
    if (!text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos) return std::nullopt;
    return "not a number";
}

// An empty value name makes a row a switch, as with telnet and syslog, and an empty or omitted
// variable name leaves the option without an environment variable. The help test below spells out
// this table's text, so a changed row needs a changed expectation there.
const OptionRow kRows[] = {
    {"line", 0, "SPEC", "the caller's line", "PROG_LINE", digitsOnly},
    {"node", 'n', "N", "the node", "", digitsOnly},
    {"telnet", 't', "", "speak telnet"},
    {"syslog", 0, "", "to syslog too", "PROG_SYSLOG"},
};
const ProgramSpec kProg{"prog", "FILE", "Does a thing.\n", kRows, "Exit status: 0.\n"};

struct Case {
    const char* name;
    std::vector<const char*> args;
    std::map<std::string, std::string> env;
    // On success: every value the line holds as "name=text <source>", then the operand text.
    std::vector<std::string> values;
    std::string operands;
    // Zero means the values and operands are compared; a usage error is 2, and then only the
    // status and the messages count.
    int exitCode = 0;
    std::string err;
};

ParsedCommandLine parse(const ProgramSpec& p, const std::vector<const char*>& args,
                        const std::map<std::string, std::string>& env)
{
    // A name missing from the map gives a null pointer, as getenv does, while a variable set to ""
    // gives an empty string. The pointers lead into the map's own strings, so they hold only as
    // long as the caller's map, which is a temporary where {} is passed.
    return parseCommandLine(p, args, [&env](const char* name) -> const char* {
        const auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    });
}

class CommandLineCases : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLineCases, ReadsAsGnuToolsDo)
{
    const Case& c = GetParam();
    const ParsedCommandLine r = parse(kProg, c.args, c.env);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
    // A refused command line must yield no line at all, so there is nothing further to compare and
    // the test stops before it would dereference one.
    if (c.exitCode != 0) {
        EXPECT_FALSE(r.line);
        return;
    }
    ASSERT_TRUE(r.line);
    std::vector<std::string> values;
    // The expected order is that of the values container and not of the arguments: "-tn3" lists
    // node before telnet although -t was given first.
    for (const auto& [name, v] : r.line->values) values.push_back(name + "=" + v.text + " <" + v.source + ">");
    EXPECT_EQ(values, c.values);
    EXPECT_EQ(r.line->operandText(), c.operands);
}

// Builds the whole error text, the program's name and the closing hint included, so that a case
// states only its own message.
std::string usage(const std::string& what) { return "prog: " + what + "\nTry 'prog --help'\n"; }

// The text between angle brackets is the source that a later complaint can quote. In "-tn3" the
// switch t takes nothing, so n follows in the same argument and takes the rest, which gives
// "node=3 <-n3>". A switch that is on holds "1" however it was set, even by "yes", while "0" in
// its variable leaves no entry.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineCases,
    ::testing::Values(
        Case{"OptionsAfterTheOperand", {"X.CFG", "--line=5", "-t"}, {}, {"line=5 <--line=5>", "telnet=1 <-t>"}, "X.CFG"},
        Case{"ValueAsTheNextArgument", {"--line", "5", "-n", "3", "X.CFG"}, {}, {"line=5 <--line 5>", "node=3 <-n 3>"}, "X.CFG"},
        Case{"ShortValueJoined", {"-tn3"}, {}, {"node=3 <-n3>", "telnet=1 <-t>"}, ""},
        Case{"DoubleDashEndsTheOptions", {"--", "--line=5", "-x"}, {}, {}, "--line=5 -x"},
        Case{"OperandsJoinedByBlanks", {"My", "Door.CFG"}, {}, {}, "My Door.CFG"},
        Case{"ALoneDashIsAnOperand", {"-"}, {}, {}, "-"},
        Case{"TheEnvironmentAlone", {}, {{"PROG_LINE", "7"}, {"PROG_SYSLOG", "yes"}},
             {"line=7 <PROG_LINE=7>", "syslog=1 <PROG_SYSLOG=yes>"}, ""},
        Case{"TheOptionWinsOverTheEnvironment", {"--line=5"}, {{"PROG_LINE", "7"}}, {"line=5 <--line=5>"}, ""},
        Case{"AGoodOptionHidesABadEnvironment", {"--line=5"}, {{"PROG_LINE", "bogus"}}, {"line=5 <--line=5>"}, ""},
        Case{"ASwitchTurnedOffInTheEnvironment", {}, {{"PROG_SYSLOG", "0"}}, {}, ""},
        Case{"AnEmptyVariableCountsAsUnset", {}, {{"PROG_LINE", ""}}, {}, ""},
        Case{"UnknownLongOption", {"X.CFG", "--frobnicate=2"}, {}, {}, "", 2, usage("unrecognized option '--frobnicate'")},
        Case{"UnknownShortOption", {"-x", "X.CFG"}, {}, {}, "", 2, usage("invalid option -- 'x'")},
        Case{"MissingValue", {"X.CFG", "--line"}, {}, {}, "", 2, usage("option '--line' requires an argument")},
        Case{"MissingShortValue", {"-n"}, {}, {}, "", 2, usage("option requires an argument -- 'n'")},
        Case{"ASwitchGivenAValue", {"--telnet=yes"}, {}, {}, "", 2, usage("option '--telnet' doesn't allow an argument")},
        Case{"ABadValueNamesTheOption", {"--line=bogus"}, {}, {}, "", 2, usage("--line=bogus: not a number")},
        Case{"ABadValueNamesTheVariable", {"X.CFG"}, {{"PROG_LINE", "bogus"}}, {}, "", 2,
             usage("PROG_LINE=bogus: not a number")},
        Case{"ABadSwitchVariable", {}, {{"PROG_SYSLOG", "maybe"}}, {}, "", 2,
             usage("PROG_SYSLOG=maybe: not 1 or 0 (yes or no)")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, HelpAndVersionEndTheRunWhereverTheyStand)
{
    // Help wins behind an operand, inside a cluster as in "-th", and even after a value that would
    // be a usage error by itself.
    for (const std::vector<const char*>& args :
         {std::vector<const char*>{"X.CFG", "--help"}, {"-h"}, {"-th"}, {"--line=bogus", "--help"}}) {
        const ParsedCommandLine r = parse(kProg, args, {});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_FALSE(r.line);
        EXPECT_EQ(r.out, helpText(kProg));
    }
    const ParsedCommandLine v = parse(kProg, {"--version"}, {});
    EXPECT_EQ(v.out, "prog 2.2\n");
    EXPECT_FALSE(v.line);
}

TEST(CommandLine, AProgramWithoutOperandsRefusesOne)
{
    // The change is made on a copy, since kProg is shared by the other tests.
    ProgramSpec none = kProg;
    none.takesOperands = false;
    // The switch takes no value, so X.CFG cannot belong to --telnet and has to be read as an
    // operand, which this program refuses.
    const ParsedCommandLine r = parse(none, {"--telnet", "X.CFG"}, {});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, usage("extra operand 'X.CFG'"));
}

// The help is the table: each row once, in order, with its value, its environment
// variable and every line of its text under the first.
TEST(CommandLine, TheHelpIsPrintedFromTheTable)
{
    // Descriptions start after 24 characters, and the lines about a variable are indented to the
    // same column; node has no variable and so no such lines. The help and version rows are
    // printed though kRows does not hold them.
    EXPECT_EQ(helpText(kProg),
              "Usage: prog [OPTION]... FILE\n"
              "Does a thing.\n"
              "\n"
              "      --line=SPEC       the caller's line\n"
              "                        The environment variable PROG_LINE\n"
              "                        says the same; the option wins.\n"
              "  -n, --node=N          the node\n"
              "  -t, --telnet          speak telnet\n"
              "      --syslog          to syslog too\n"
              "                        The environment variable PROG_SYSLOG\n"
              "                        says the same; the option wins.\n"
              "  -h, --help            show this help and exit\n"
              "      --version         show the version and exit\n"
              "\n"
              "Exit status: 0.\n");
}

}  // namespace
}  // namespace hw
