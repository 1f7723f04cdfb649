// The converter of the previous generation's data files: run once by the sysop in the
// door's directory, with no arguments.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "convert/run_convert.h"
#include "platform/clock.h"
#include "platform/local_console.h"
#include "platform/lock_sharing.h"
#include "platform/terminal_console.h"
#include "programs/command_line.h"

namespace {

constexpr std::string_view kAbout =
    "Convert the previous generation's Heartwynder data files in the current\n"
    "directory (USERS.DAT of 185-byte records, MSGS.DAT and MSGS.IDX of 101-byte\n"
    "records) to the current files: USERS.DAT, USERS.IDX, MATCH.DAT, MSGS.DAT and\n"
    "MSGS.IDX. Run it once, in the door's directory, while no node runs the door and\n"
    "the utility is closed. The files it replaces are kept as USERSDAT.OLD,\n"
    "USERSIDX.OLD, MATCHDAT.OLD, MSGSDAT.OLD and MSGSIDX.OLD. Damaged files, a\n"
    "message whose sender or recipient names no member, or files converted before\n"
    "stop it with nothing changed.\n";

constexpr std::string_view kEpilogue =
    "Exit status:\n"
    "  0  the files are converted\n"
    "  1  the files cannot be converted (missing, damaged, converted before, on a\n"
    "     mount whose locks other hosts do not see); nothing was changed\n"
    "  2  an argument the program does not take\n"
    "  3  a file operation failed (the message says whether anything changed)\n"
    "  4  a door or the utility has the files open; nothing was changed\n"
    "See HWCVT(1).\n";

const hw::OptionRow kOptions[] = {
    {"headless", 0, "", "run without the local console even when a terminal\nis there"},
    {"single-node", 0, "",
     "go on on a mount whose locks other hosts do not see,\n"
     "which HWCVT otherwise refuses (HEARTWYNDER_SINGLE_NODE=1\n"
     "says the same)"},
};

const hw::ProgramSpec kProgram{"HWCVT", "", kAbout, kOptions, kEpilogue, false};

void restoreAndDie(int sig)
{
    hw::TerminalConsole::emergencyRestore();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

}  // namespace

int main(int argc, char** argv)
{
    int exitCode = 0;
    const auto commandLine = hw::takeCommandLine(kProgram, argc, argv, exitCode);
    if (!commandLine) return exitCode;
    const bool headless = commandLine->has("headless");
    const bool singleNode = commandLine->has("single-node") || hw::singleNodeFromEnvironment();

    // A kill leaves the files whole (the replacement survives it); the terminal is given
    // back all the same.
    for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTERM, SIGHUP, SIGINT, SIGQUIT})
        std::signal(sig, restoreAndDie);

    // Before anything is written, a replacement left half done included: the doors on other
    // hosts must see the converter's locks.
    if (!singleNode) {
        if (const auto refusal = hw::unsharedLocksRefusal("HWCVT", ".", "--single-node")) {
            std::fprintf(stderr, "%s\n", refusal->c_str());
            return static_cast<int>(hw::ConvertExit::Refused);
        }
    }

    hw::RealClock clock;
    hw::FileLayer files;
    hw::ConvertOutcome outcome;
    {
        // Started on first use: a run refused before its first screen leaves the terminal alone.
        auto console = hw::openLocalConsole(headless, true);
        hw::ConvertContext c{*console, clock, files, ""};
        outcome = hw::runConvert(c);
    }
    // The console's screen is gone with it: the outcome is told on the terminal itself.
    if (outcome.code == hw::ConvertExit::Done)
        std::printf("%s\n", outcome.message.c_str());
    else
        std::fprintf(stderr, "HWCVT: %s\n", outcome.message.c_str());
    return static_cast<int>(outcome.code);
}
