/*
 * Turns a program's table of options into its help text and its arguments into a CommandLine.
 * parseCommandLine() prints nothing: it returns either the parsed line or the text and exit code
 * to end with, and takeCommandLine() does the printing. Settings come from the environment first,
 * then from the arguments left to right, each replacing an earlier one of the same option. Every
 * value keeps its source as text, so that a check that fails at the end can say where the value
 * came from.
 */
#include "programs/command_line.h"

#include <cstdio>
#include <cstdlib>

namespace hw {

namespace {

constexpr std::size_t kHelpColumn = 24;

const OptionRow* findLong(const ProgramSpec& p, std::string_view name)
{
    for (const OptionRow& row : p.options)
        if (row.name == name) return &row;
    return nullptr;
}

const OptionRow* findShort(const ProgramSpec& p, char c)
{
    // A row without a short letter holds 0, which no character of an argument can be, so it never
    // matches here.
    for (const OptionRow& row : p.options)
        if (row.shortName == c) return &row;
    return nullptr;
}

// A switch named by an environment variable: on or off, or nothing for a value it does
// not take.
std::optional<bool> switchSetting(std::string_view text)
{
    for (std::string_view on : {"1", "yes", "on", "true"})
        if (text == on) return true;
    for (std::string_view off : {"0", "no", "off", "false"})
        if (text == off) return false;
    return std::nullopt;
}

ParsedCommandLine usageEnd(const ProgramSpec& p, std::string_view what)
{
    // `line` stays unset, which tells the program to stop with the exit code.
    ParsedCommandLine r;
    r.exitCode = 2;
    r.err = usageMessage(p.name, what);
    return r;
}

ParsedCommandLine printed(std::string text)
{
    ParsedCommandLine r;
    r.out = std::move(text);
    return r;
}

void appendIndented(std::string& out, std::string_view text, std::size_t column)
{
    // The <= gives an empty text one line of its own, of spaces alone. For "a\nb" `start` goes 0,
    // 2, 4 and ends past the size of 3, after two lines.
    for (std::size_t start = 0; start <= text.size();) {
        const auto end = std::min(text.find('\n', start), text.size());
        out.append(column, ' ');
        out.append(text.substr(start, end - start));
        out += '\n';
        start = end + 1;
    }
}

void appendOption(std::string& out, char shortName, std::string_view left, std::string_view help)
{
    // Both forms are six characters wide, so the long names line up whether or not there is a
    // short one.
    std::string head = shortName ? std::string("  -") + shortName + ", " : std::string(6, ' ');
    head += left;
    const auto firstEnd = std::min(help.find('\n'), help.size());
    // At least two spaces must part the option from its help: a head of up to 22 characters shares
    // the line ("  -h, --help" has 12 and is padded to 24), and a longer one gets a line to
    // itself.
    if (head.size() + 2 <= kHelpColumn) {
        head.resize(kHelpColumn, ' ');
        out += head;
        out.append(help.substr(0, firstEnd));
        out += '\n';
    } else {
        out += head + '\n';
        appendIndented(out, help.substr(0, firstEnd), kHelpColumn);
    }
    if (firstEnd < help.size()) appendIndented(out, help.substr(firstEnd + 1), kHelpColumn);
}

}  // namespace

const OptionValue* CommandLine::get(std::string_view name) const
{
    const auto it = values.find(name);
    // The pointer leads into `values`, so it holds only as long as the CommandLine and that entry
    // do.
    return it == values.end() ? nullptr : &it->second;
}

std::string CommandLine::operandText() const
{
    std::string text;
    for (const std::string& o : operands) {
        if (!text.empty()) text += ' ';
        text += o;
    }
    return text;
}

std::string usageMessage(std::string_view program, std::string_view what)
{
    return std::string(program) + ": " + std::string(what) + "\nTry '" + std::string(program) + " --help'\n";
}

std::string helpText(const ProgramSpec& p)
{
    std::string out = "Usage: " + std::string(p.name) + " [OPTION]...";
    if (!p.operands.empty()) out += " " + std::string(p.operands);
    out += "\n" + std::string(p.about);
    if (!p.about.empty() && p.about.back() != '\n') out += '\n';
    out += '\n';
    for (const OptionRow& row : p.options) {
        std::string left = "--" + std::string(row.name);
        // An optional value shows as "--name[=VALUE]", a required one as "--name=VALUE", and a
        // switch as the bare name.
        if (row.optionalValue) left += "[=" + std::string(row.value) + "]";
        else if (!row.value.empty()) left += "=" + std::string(row.value);
        std::string help(row.help);
        if (!row.envVar.empty())
            help += "\nThe environment variable " + std::string(row.envVar) + "\nsays the same; the option wins.";
        appendOption(out, row.shortName, left, help);
    }
    appendOption(out, 'h', "--help", "show this help and exit");
    appendOption(out, 0, "--version", "show the version and exit");
    if (!p.epilogue.empty()) out += "\n" + std::string(p.epilogue);
    if (!out.empty() && out.back() != '\n') out += '\n';
    return out;
}

ParsedCommandLine parseCommandLine(const ProgramSpec& p, std::span<const char* const> args,
                                   const Environment& environment)
{
    CommandLine line;
    // The environment first, so that an option given on the command line replaces it.
    for (const OptionRow& row : p.options) {
        if (row.envVar.empty() || !environment) continue;
        const char* env = environment(std::string(row.envVar).c_str());
        // A variable that is set but empty counts as not set.
        if (!env || !*env) continue;
        const std::string source = std::string(row.envVar) + "=" + env;
        if (row.value.empty()) {
            const auto on = switchSetting(env);
            if (!on) return usageEnd(p, source + ": not 1 or 0 (yes or no)");
            // A switch turned off stores nothing, so get() answers as if the variable were not
            // there.
            if (*on) line.values[std::string(row.name)] = {"1", source};
        } else {
            line.values[std::string(row.name)] = {env, source};
        }
    }

    const auto take = [&](const OptionRow& row, std::string text, std::string source) {
        line.values[std::string(row.name)] = {std::move(text), std::move(source)};
    };
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        // A lone "-" is an operand, and so is whatever follows "--". Operands and options may be
        // mixed, as an operand does not end the options.
        if (optionsEnded || a.size() < 2 || a[0] != '-') {
            line.operands.emplace_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        if (a[1] == '-') {
            const auto eq = a.find('=');
            // For "--name=value" the sign stands at 6, so the name is the 4 characters from 2 on.
            const std::string_view name = a.substr(2, eq == std::string_view::npos ? std::string_view::npos : eq - 2);
            // Ends the parse at once: mistakes in later arguments go unreported, but one in an
            // earlier argument or in the environment has already won.
            if (name == "help" && eq == std::string_view::npos) return printed(helpText(p));
            if (name == "version" && eq == std::string_view::npos)
                return printed(std::string(p.name) + " " + std::string(p.version) + "\n");
            const OptionRow* row = findLong(p, name);
            if (!row) return usageEnd(p, "unrecognized option '" + std::string(a.substr(0, eq)) + "'");
            const std::string dashed = "--" + std::string(name);
            if (row->optionalValue) {
                // An optional value comes only after "="; the next argument is left alone. Without
                // one the text is empty, yet the option is stored as given.
                take(*row, eq == std::string_view::npos ? std::string() : std::string(a.substr(eq + 1)), std::string(a));
            } else if (row->value.empty()) {
                if (eq != std::string_view::npos) return usageEnd(p, "option '" + dashed + "' doesn't allow an argument");
                take(*row, "1", dashed);
            } else if (eq != std::string_view::npos) {
                take(*row, std::string(a.substr(eq + 1)), std::string(a));
            } else if (i + 1 < args.size()) {
                // The next argument is the value whatever it looks like, even with a leading '-';
                // moving `i` on keeps it from being read again as an option or operand.
                const std::string value = args[++i];
                take(*row, value, dashed + " " + value);
            } else {
                return usageEnd(p, "option '" + dashed + "' requires an argument");
            }
            continue;
        }
        // One or more short options: "-h", "-hx", or a value's option with its value
        // joined ("-nVALUE") or following.
        for (std::size_t j = 1; j < a.size(); ++j) {
            const char c = a[j];
            if (c == 'h') return printed(helpText(p));
            const OptionRow* row = findShort(p, c);
            if (!row) return usageEnd(p, std::string("invalid option -- '") + c + "'");
            const std::string dashed = std::string("-") + c;
            if (row->value.empty()) {
                take(*row, "1", dashed);
                // A switch takes no value, so the next letter of the same argument is an option
                // too.
                continue;
            }
            if (j + 1 < a.size()) {
                take(*row, std::string(a.substr(j + 1)), dashed + std::string(a.substr(j + 1)));
            } else if (i + 1 < args.size()) {
                const std::string value = args[++i];
                take(*row, value, dashed + " " + value);
            } else {
                return usageEnd(p, "option requires an argument -- '" + std::string(1, c) + "'");
            }
            // The letters left in this argument, if any, were the value and must not be read as
            // options.
            break;
        }
    }

    if (!p.takesOperands && !line.operands.empty())
        return usageEnd(p, "extra operand '" + line.operands.front() + "'");
    for (const OptionRow& row : p.options) {
        // Checked only now, so that just the value that won is judged: a bad one from the
        // environment does no harm when the command line replaced it. An option never given is not
        // checked.
        if (!row.check) continue;
        const OptionValue* v = line.get(row.name);
        if (!v) continue;
        if (auto why = row.check(v->text)) return usageEnd(p, v->source + ": " + *why);
    }
    ParsedCommandLine r;
    r.line = std::move(line);
    return r;
}

std::optional<CommandLine> takeCommandLine(const ProgramSpec& program, int argc, char** argv, int& exitCode)
{
    // Skips the program's own name, so `argc` must be at least 1.
    const auto parsed = parseCommandLine(program, {argv + 1, static_cast<std::size_t>(argc - 1)}, std::getenv);
    // For a line that parsed, both texts are empty and nothing is printed.
    std::fputs(parsed.out.c_str(), stdout);
    std::fputs(parsed.err.c_str(), stderr);
    exitCode = parsed.exitCode;
    return parsed.line;
}

}  // namespace hw
