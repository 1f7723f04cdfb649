// The sysop's maintenance utility, full screen in the terminal it is started from, in the
// door's directory, with the door's configuration file.

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "platform/clock.h"
#include "programs/command_line.h"
#include "platform/host_processes.h"
#include "platform/local_console.h"
#include "platform/lock_sharing.h"
#include "platform/port_bus.h"
#include "platform/speaker.h"
#include "platform/terminal_console.h"
#include "platform/waiting.h"
#include "util/hw_util.h"

namespace {

constexpr std::string_view kAbout =
    "The Heartwynder maintenance utility: creates, packs, exports, edits and rebuilds\n"
    "the door's data files in the current directory, full screen in this terminal\n"
    "(80 x 25 or larger). CONFIG-FILE is the door's configuration file.\n";

constexpr std::string_view kEpilogue =
    "Exit status:\n"
    "  0  the sysop left the menu\n"
    "  1  no configuration file given or found, or one of fewer than five lines;\n"
    "     or a door directory whose locks other hosts do not see\n"
    "  2  an option the program does not know\n"
    "  3  a file operation failed (the reason is on standard error; every file stands\n"
    "     as the message said)\n"
    "  4  Unsupported Video Mode: no terminal, or one smaller than 80 x 25\n"
    "See HW-UTIL(1).\n";

// HW-UTIL's options, one row each.
const hw::OptionRow kOptions[] = {
    {"single-node", 0, "",
     "this is the only node that uses the door directory: go\n"
     "on on a mount whose locks other hosts do not see, which\n"
     "the utility otherwise refuses (HEARTWYNDER_SINGLE_NODE=1\n"
     "says the same)"},
};

const hw::ProgramSpec kProgram{"HW-UTIL", "CONFIG-FILE", kAbout, kOptions, kEpilogue};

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
    // The operands name the configuration file, as a DOS command tail would.
    const std::string config = commandLine->operandText();
    const bool singleNode = commandLine->has("single-node") || hw::singleNodeFromEnvironment();

    // The files are safe at any moment (every replacement is journalled); the terminal is
    // put back as it was.
    for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTERM, SIGHUP, SIGQUIT}) std::signal(sig, restoreAndDie);

    // Before anything is written: the doors on other hosts must see the utility's locks.
    if (!singleNode) {
        if (const auto refusal = hw::unsharedLocksRefusal("HW-UTIL", ".", "--single-node")) {
            std::fprintf(stderr, "%s\n", refusal->c_str());
            return static_cast<int>(hw::UtilExit::StartStop);
        }
    }


    int code;
    std::string report;
    {
        hw::RealClock clock;
        auto console = hw::openLocalConsole(false);
        hw::PollWaiter waiter;
        waiter.watch([&console] { return console->inputFd(); });
        hw::PortBus ports;
        hw::HostProcesses processes;
        hw::SilentSpeaker speaker(clock);
        hw::FileLayer files;
        hw::Platform platform{clock, *console, waiter, ports, processes, speaker, files};
        hw::UtilContext u(platform);
        code = hw::utilityMain(u, config);
        report = u.report;
    }
    if (!report.empty()) std::fprintf(stderr, "%s\n", report.c_str());
    return code;
}
