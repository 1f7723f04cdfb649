// The command line of the three programs, read the way GNU tools read theirs: options and
// operands in any order until "--", "--name=value" or "--name value", "-x" for the few
// short forms, and an environment variable behind an option where the table names one
// (the option wins). Each program describes its options in one table; the help is
// printed from the same table, so a new option is one row.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hw {

struct OptionRow {
    std::string_view name;       // the long name, without "--"
    char shortName = 0;          // 0: none
    std::string_view value;      // the value's name in the help ("SPEC"); empty: a switch
    std::string_view help;       // lines after the first are indented under it
    std::string_view envVar = {};  // an environment variable that says the same, or empty
    // Why a value cannot be taken, or nothing when it can (a switch's value is "1").
    std::function<std::optional<std::string>(std::string_view)> check = {};
    // The value may be left out ("--watch" or "--watch=2", never "--watch 2"); left
    // out, it is empty.
    bool optionalValue = false;
};

struct ProgramSpec {
    std::string_view name;       // "heartwynder"
    std::string_view operands;   // "CONFIG-FILE" in "Usage: heartwynder [OPTION]... CONFIG-FILE"
    std::string_view about;      // the paragraph after the usage line
    std::span<const OptionRow> options;
    std::string_view epilogue;   // the exit status and the like, after the options
    bool takesOperands = true;
    std::string_view version = "2.2";
};

// An option's value and where it came from, for messages that name the source.
struct OptionValue {
    std::string text;
    std::string source;  // "--line=fd:5" or "HEARTWYNDER_LINE=fd:5"
};

struct CommandLine {
    std::map<std::string, OptionValue, std::less<>> values;  // by long name; a switch holds "1"
    std::vector<std::string> operands;

    bool has(std::string_view name) const { return values.find(name) != values.end(); }
    const OptionValue* get(std::string_view name) const;
    // The operands joined by blanks, as a DOS command tail gives a path with blanks in it.
    std::string operandText() const;
};

// What reading the command line came to: the options, or an end here with the text for
// standard output (help, version) or standard error (a usage error) and the exit code.
struct ParsedCommandLine {
    std::optional<CommandLine> line;
    int exitCode = 0;
    std::string out, err;
};

using Environment = std::function<const char*(const char*)>;

ParsedCommandLine parseCommandLine(const ProgramSpec& program, std::span<const char* const> args,
                                   const Environment& environment);

// A program's main: parses its arguments and its environment, and writes what the parse
// has to say (the help, the version, a usage error) to standard output and error.
// Nothing when the program is to stop there, with `exitCode`.
std::optional<CommandLine> takeCommandLine(const ProgramSpec& program, int argc, char** argv, int& exitCode);

// "PROGRAM: what" and "Try 'PROGRAM --help'", as a usage error is told.
std::string usageMessage(std::string_view program, std::string_view what);

// The help, from the table.
std::string helpText(const ProgramSpec& program);

}  // namespace hw
