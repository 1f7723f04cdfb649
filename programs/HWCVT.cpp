// The converter of the previous generation's data files: run once by the sysop in the
// door's directory, with no arguments.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "convert/run_convert.h"
#include "platform/clock.h"
#include "platform/local_console.h"
#include "platform/lock_sharing.h"
#include "platform/terminal_console.h"

namespace {

constexpr const char* kUsage =
    "Usage: HWCVT [OPTION]\n"
    "Convert the previous generation's Heartwynder data files in the current directory\n"
    "(USERS.DAT of 185-byte records, MSGS.DAT and MSGS.IDX of 101-byte records) to the\n"
    "current files: USERS.DAT, USERS.IDX, MATCH.DAT, MSGS.DAT and MSGS.IDX. Run it once,\n"
    "in the door's directory, while no node runs the door and the utility is closed.\n"
    "The files it replaces are kept as USERSDAT.OLD, USERSIDX.OLD, MATCHDAT.OLD,\n"
    "MSGSDAT.OLD and MSGSIDX.OLD. Damaged files, a message whose sender or recipient\n"
    "names no member, or files converted before stop it with nothing changed.\n"
    "\n"
    "  --headless   run without the local console even when a terminal is there\n"
    "  --single-node\n"
    "               go on on a mount whose locks other hosts do not see, which HWCVT\n"
    "               otherwise refuses (HEARTWYNDER_SINGLE_NODE=1 says the same)\n"
    "  --help       show this help and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "Exit status:\n"
    "  0  the files are converted\n"
    "  1  the files cannot be converted (missing, damaged, converted before, on a\n"
    "     mount whose locks other hosts do not see); nothing was changed\n"
    "  2  an argument the program does not take\n"
    "  3  a file operation failed (the message says whether anything changed)\n"
    "  4  a door or the utility has the files open; nothing was changed\n";

void restoreAndDie(int sig)
{
    hw::TerminalConsole::emergencyRestore();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

int usageError(const std::string& what)
{
    std::fprintf(stderr, "HWCVT: %s\n%s", what.c_str(), kUsage);
    return static_cast<int>(hw::ConvertExit::Usage);
}

}  // namespace

int main(int argc, char** argv)
{
    bool headless = false;
    bool singleNode = hw::singleNodeFromEnvironment();
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--help") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(a, "--version") == 0) {
            std::puts("HWCVT 2.2");
            return 0;
        }
        if (std::strcmp(a, "--headless") == 0) {
            headless = true;
            continue;
        }
        if (std::strcmp(a, "--single-node") == 0) {
            singleNode = true;
            continue;
        }
        return usageError(std::string(a[0] == '-' ? "unknown option " : "no arguments are taken: ") + a);
    }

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
