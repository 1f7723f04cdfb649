// The door program: one process per caller, started by the BBS with the path of the
// door's configuration file after it wrote DOOR.SYS.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "screenkit/door_context.h"
#include "door/run_door.h"
#include "doorlayer/call_end.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/host_lines.h"
#include "platform/host_processes.h"
#include "platform/local_console.h"
#include "platform/lock_sharing.h"
#include "platform/terminal_console.h"
#include "platform/uart.h"
#include "platform/waiting.h"

namespace {

constexpr const char* kUsage =
    "Usage: heartwynder [OPTION]... CONFIG-FILE\n"
    "Run one call of the Heartwynder door. The BBS starts it after writing DOOR.SYS,\n"
    "with the path of the door's configuration file; the data files are in the\n"
    "current directory.\n"
    "\n"
    "  --line=SPEC  the caller's line for the COM port DOOR.SYS names (the\n"
    "               environment variable HEARTWYNDER_LINE says the same; this wins):\n"
    "                 stdio             standard input and output\n"
    "                 fd:N              an inherited descriptor (a socket, a terminal)\n"
    "                 /dev/ttyUSB0      a serial device\n"
    "                 listen:HOST:PORT  wait for one telnet caller and serve it\n"
    "               Without it COMn is /dev/ttyS<n-1>, unless DOOR.SYS line 1 says\n"
    "               COM0:STDIO, COM0:SOCKETn or COM0:HANDLEn.\n"
    "  --telnet     the caller's socket or stdio speaks telnet (listen: always does)\n"
    "  --utf8       the caller's terminal shows UTF-8 rather than code page 437\n"
    "  --ignore-dcd a serial cable without carrier detect: the call has carrier\n"
    "               while the device is open\n"
    "  --headless   run without the local console even when a terminal is there\n"
    "  --file-mode=MODE\n"
    "               the permissions, in octal, of the data files the door creates,\n"
    "               before the umask (HEARTWYNDER_FILE_MODE says the same; this\n"
    "               wins). The default 0660 keeps USERS.DAT, which holds the\n"
    "               passwords, from other local users; files that exist keep theirs\n"
    "  --single-node\n"
    "               this is the only node that uses the door directory: go on on a\n"
    "               mount whose locks other hosts do not see (an NFS mount with\n"
    "               local_lock=all, say), which the door otherwise refuses\n"
    "               (HEARTWYNDER_SINGLE_NODE=1 says the same)\n"
    "  --speaker=bell|silent\n"
    "               how the sysop's page rings: the local terminal's bell (the\n"
    "               default) or silence; the page lasts as long either way\n"
    "  -h, --help   show this help and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "Exit status:\n"
    "  0  the caller went back to the BBS\n"
    "  1  start-up stop: no configuration, DOOR.SYS unreadable, port not opened,\n"
    "     a door directory whose locks other hosts do not see\n"
    "  2  an option the program does not know\n"
    "  3  the error handler ended the call\n"
    "  4  the caller's line dropped\n"
    "A start-up stop and the error handler say why on standard error, in one line.\n";

void restoreAndDie(int sig)
{
    hw::TerminalConsole::emergencyRestore();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}


bool sameFile(int a, int b)
{
    struct stat x {}, y {};
    return ::fstat(a, &x) == 0 && ::fstat(b, &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

void silenceStandardError()
{
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
        ::dup2(null, 2);
        ::close(null);
    }
}

int usageError(const std::string& what)
{
    std::fprintf(stderr, "heartwynder: %s\nTry 'heartwynder --help'\n", what.c_str());
    return static_cast<int>(hw::ExitCode::Usage);
}

// What the command line and the environment ask of the call.
struct DoorOptions {
    bool headless = false;
    bool silent = false;
    bool singleNode = false;
    std::string config;
    std::string lineText;
    hw::LineOptions lineOptions;
    std::string fileModeText;
};

// The options, or the exit code of a run that ends here (help, version, a usage error).
std::variant<DoorOptions, int> parseCommandLine(int argc, char** argv)
{
    DoorOptions o;
    if (const char* env = std::getenv("HEARTWYNDER_LINE"); env && *env) o.lineText = env;
    if (const char* env = std::getenv("HEARTWYNDER_FILE_MODE"); env && *env) o.fileModeText = env;
    o.singleNode = hw::singleNodeFromEnvironment();
    int i = 1;
    for (; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(a, "--version") == 0) {
            std::puts("heartwynder 2.2");
            return 0;
        }
        if (std::strcmp(a, "--headless") == 0) {
            o.headless = true;
            continue;
        }
        if (std::strcmp(a, "--speaker=bell") == 0 || std::strcmp(a, "--speaker=silent") == 0) {
            o.silent = std::strcmp(a, "--speaker=silent") == 0;
            continue;
        }
        if (std::strcmp(a, "--single-node") == 0) {
            o.singleNode = true;
            continue;
        }
        if (std::strncmp(a, "--file-mode=", 12) == 0) {
            o.fileModeText = a + 12;
            continue;
        }
        if (std::strncmp(a, "--line=", 7) == 0) {
            o.lineText = a + 7;
            if (o.lineText.empty()) return usageError("--line needs a line");
            continue;
        }
        if (std::strcmp(a, "--telnet") == 0) {
            o.lineOptions.telnet = true;
            continue;
        }
        if (std::strcmp(a, "--utf8") == 0) {
            o.lineOptions.utf8 = true;
            continue;
        }
        if (std::strcmp(a, "--ignore-dcd") == 0) {
            o.lineOptions.ignoreDcd = true;
            continue;
        }
        if (std::strcmp(a, "--") == 0) {
            ++i;
            break;
        }
        if (a[0] == '-' && a[1] == '-') return usageError(std::string("unknown option ") + a);
        break;
    }
    // The rest of the command line is the configuration file's path, as a DOS command
    // tail would have it.
    for (; i < argc; ++i) {
        if (!o.config.empty()) o.config += ' ';
        o.config += argv[i];
    }
    return o;
}

void installSignalHandlers()
{
    for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) std::signal(sig, restoreAndDie);
    // Ctrl-C and Ctrl-Break do nothing to a running door.
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGQUIT, SIG_IGN);
}

// The real PC behind one call: the clock, the local console, the port bus with the
// caller's host line wired to the COM port when the door opens it, and the rest.
int runCall(const DoorOptions& o, const std::optional<hw::LineSpec>& line, hw::FileLayer& files)
{
    hw::RealClock clock;
    auto console = hw::openLocalConsole(o.headless, true);
    hw::PortBus ports;
    // The host end of the COM port is opened when the door opens the port.
    ports.setSerialWiring([&](const hw::SerialRequest& request) -> std::unique_ptr<hw::PortDevice> {
        const hw::LineSpec spec = hw::lineForPort(line, request);
        hw::OpenedLine opened = hw::openHostLine(spec, o.lineOptions);
        if (!opened.line) {
            ports.noteFitFailure(opened.error);
            return nullptr;
        }
        // The caller on the terminal the door was started from: the sysop's screen
        // must not be drawn on it.
        if (opened.onControllingTerminal) console->release();
        // Nor may the door's own complaints reach the caller on a shared stderr.
        const int fd = opened.line->inputFd();
        if ((fd >= 0 && sameFile(fd, 2)) || (spec.kind == hw::LineSpec::Kind::Stdio && sameFile(1, 2)))
            silenceStandardError();
        return std::make_unique<hw::Uart>(request.base, std::move(opened.line));
    });
    hw::PollWaiter waiter;
    waiter.watch([&console] { return console->inputFd(); });
    waiter.watch([&ports] { return ports.inputFd(); });
    hw::HostProcesses processes;
    hw::SilentSpeaker silence(clock);
    hw::BellSpeaker bell(clock, *console);
    hw::Speaker& speaker = o.silent ? static_cast<hw::Speaker&>(silence) : bell;
    hw::Platform platform{clock, *console, waiter, ports, processes, speaker, files};
    int code;
    {
        hw::DoorContext door(platform);
        if (line) door.kit.chosenLine = o.lineText;
        code = hw::runDoor(door, o.config);
    }
    // The last picture, which the console leaves on the terminal's screen when it goes,
    // and after it the lines it held back for standard error.
    console->refresh();
    return code;
}

}  // namespace

int main(int argc, char** argv)
{
    auto parsed = parseCommandLine(argc, argv);
    if (const int* code = std::get_if<int>(&parsed)) return *code;
    const DoorOptions& options = std::get<DoorOptions>(parsed);

    installSignalHandlers();

    hw::FileLayer files;
    if (!options.fileModeText.empty()) {
        const std::optional<unsigned> mode = hw::parseFileMode(options.fileModeText);
        if (!mode) return usageError("not a file mode: " + options.fileModeText);
        files.setNewFileMode(*mode);
    }
    std::optional<hw::LineSpec> line;
    if (!options.lineText.empty()) {
        line = hw::parseLineSpec(options.lineText);
        if (!line) return usageError("not a line: " + options.lineText);
    }
    // Before anything is written: nodes on other hosts must see the door's locks.
    if (!options.singleNode) {
        if (const auto refusal = hw::unsharedLocksRefusal("heartwynder", ".", "--single-node")) {
            std::fprintf(stderr, "%s\n", refusal->c_str());
            return static_cast<int>(hw::ExitCode::StartupStop);
        }
    }
    return runCall(options, line, files);
}
