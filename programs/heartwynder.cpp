// The door program: one process per caller, started by the BBS with the path of the
// door's configuration file after it wrote DOOR.SYS.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "door/door_context.h"
#include "door/run_door.h"
#include "doorlayer/call_end.h"
#include "platform/clock.h"
#include "platform/host_processes.h"
#include "platform/local_console.h"
#include "platform/terminal_console.h"
#include "platform/waiting.h"

namespace {

constexpr const char* kUsage =
    "Usage: heartwynder [OPTION]... CONFIG-FILE\n"
    "Run one call of the Heartwynder door. The BBS starts it after writing DOOR.SYS,\n"
    "with the path of the door's configuration file; the data files are in the\n"
    "current directory.\n"
    "\n"
    "  --headless   run without the local console even when a terminal is there\n"
    "  --speaker=bell|silent\n"
    "               how the sysop's page rings: the local terminal's bell (the\n"
    "               default) or silence; the page lasts as long either way\n"
    "  --help       show this help and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "Exit status:\n"
    "  0  the caller went back to the BBS\n"
    "  1  start-up stop: no configuration, DOOR.SYS unreadable, port not opened\n"
    "  2  an option the program does not know\n"
    "  3  the error handler ended the call (the reason is on standard error when\n"
    "     nobody watches the local console)\n"
    "  4  the caller's line dropped\n";

void restoreAndDie(int sig)
{
    hw::TerminalConsole::emergencyRestore();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

}  // namespace

int main(int argc, char** argv)
{
    bool headless = false;
    bool silent = false;
    std::string config;
    int i = 1;
    for (; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--help") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(a, "--version") == 0) {
            std::puts("heartwynder 2.2");
            return 0;
        }
        if (std::strcmp(a, "--headless") == 0) {
            headless = true;
            continue;
        }
        if (std::strcmp(a, "--speaker=bell") == 0 || std::strcmp(a, "--speaker=silent") == 0) {
            silent = std::strcmp(a, "--speaker=silent") == 0;
            continue;
        }
        if (std::strcmp(a, "--") == 0) {
            ++i;
            break;
        }
        if (a[0] == '-' && a[1] == '-') {
            std::fprintf(stderr, "heartwynder: unknown option %s\n%s", a, kUsage);
            return static_cast<int>(hw::ExitCode::Usage);
        }
        break;
    }
    // The rest of the command line is the configuration file's path, as a DOS command
    // tail would have it.
    for (; i < argc; ++i) {
        if (!config.empty()) config += ' ';
        config += argv[i];
    }

    for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) std::signal(sig, restoreAndDie);
    // Ctrl-C and Ctrl-Break do nothing to a running door.
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGQUIT, SIG_IGN);

    hw::RealClock clock;
    auto console = hw::openLocalConsole(headless);
    hw::PollWaiter waiter;
    waiter.watch([&console] { return console->inputFd(); });
    hw::EmptyBus ports;
    hw::HostProcesses processes;
    hw::SilentSpeaker silence(clock);
    hw::BellSpeaker bell(clock, *console);
    hw::Speaker& speaker = silent ? static_cast<hw::Speaker&>(silence) : bell;
    hw::Platform platform{clock, *console, waiter, ports, processes, speaker};
    int code;
    {
        hw::DoorContext door(platform);
        code = hw::RUNDOOR(door, config);
    }
    console->refresh();
    return code;
}
