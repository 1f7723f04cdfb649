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
#include "doorlayer/watcher.h"
#include "doorlayer/call_end.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/host_lines.h"
#include "platform/host_processes.h"
#include "platform/local_console.h"
#include "platform/published_console.h"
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
    "  --speaker=bell|silent\n"
    "               how the sysop's page rings: the local terminal's bell (the\n"
    "               default) or silence; the page lasts as long either way\n"
    "  --page-command=PROGRAM\n"
    "               a program run at each page, with the node, the caller's name\n"
    "               and the reason as its three arguments (no shell reads them);\n"
    "               the call does not wait for it (HEARTWYNDER_PAGE_COMMAND says\n"
    "               the same; this wins)\n"
    "  --watch-dir=DIR\n"
    "               the folder of the local consoles' sockets, one per node, that\n"
    "               --watch attaches to (HEARTWYNDER_WATCH_DIR says the same; this\n"
    "               wins); the default is watch in the door directory, and none\n"
    "               serves no console\n"
    "  --watch[=N]  do not run a call: show the nodes in a call and attach this\n"
    "               terminal to one (to node N at once) as its local console; run\n"
    "               it in the door directory, in a terminal of 80 x 25\n"
    "  -h, --help   show this help and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "Exit status:\n"
    "  0  the caller went back to the BBS\n"
    "  1  start-up stop: no configuration, DOOR.SYS unreadable, port not opened\n"
    "  2  an option the program does not know\n"
    "  3  the error handler ended the call\n"
    "  4  the caller's line dropped (with --watch: no terminal to watch from)\n"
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
    std::string config;
    std::string lineText;
    hw::LineOptions lineOptions;
    std::string fileModeText;
    // The sysop's console on a socket, and the program a page runs.
    std::string watchDir = "watch";
    bool watch = false;
    std::optional<int> watchNode;
    std::string pageCommand;
};

// The folder that serves no console.
constexpr const char* kNoWatchDir = "none";

// The options of watching and paging; nothing when `a` is none of them, else the exit
// code of a usage error, or -1 when it was taken.
std::optional<int> parseWatchOption(const char* a, DoorOptions& o)
{
    if (std::strcmp(a, "--watch") == 0) {
        o.watch = true;
        return -1;
    }
    if (std::strncmp(a, "--watch=", 8) == 0) {
        const std::string n = a + 8;
        if (n.empty() || n.size() > 5 || n.find_first_not_of("0123456789") != std::string::npos || std::stol(n) > 65535)
            return usageError("--watch takes a node's number: " + n);
        o.watch = true;
        o.watchNode = std::stoi(n);
        return -1;
    }
    if (std::strncmp(a, "--watch-dir=", 12) == 0) {
        o.watchDir = a + 12;
        if (o.watchDir.empty()) return usageError("--watch-dir needs a folder (or none)");
        return -1;
    }
    if (std::strncmp(a, "--page-command=", 15) == 0) {
        o.pageCommand = a + 15;
        return -1;
    }
    return std::nullopt;
}

// The options, or the exit code of a run that ends here (help, version, a usage error).
std::variant<DoorOptions, int> parseCommandLine(int argc, char** argv)
{
    DoorOptions o;
    if (const char* env = std::getenv("HEARTWYNDER_LINE"); env && *env) o.lineText = env;
    if (const char* env = std::getenv("HEARTWYNDER_FILE_MODE"); env && *env) o.fileModeText = env;
    if (const char* env = std::getenv("HEARTWYNDER_WATCH_DIR"); env && *env) o.watchDir = env;
    if (const char* env = std::getenv("HEARTWYNDER_PAGE_COMMAND"); env && *env) o.pageCommand = env;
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
        if (std::strncmp(a, "--file-mode=", 12) == 0) {
            o.fileModeText = a + 12;
            continue;
        }
        if (std::strncmp(a, "--line=", 7) == 0) {
            o.lineText = a + 7;
            if (o.lineText.empty()) return usageError("--line needs a line");
            continue;
        }
        if (const auto taken = parseWatchOption(a, o)) {
            if (*taken >= 0) return *taken;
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

// The local console, served to watchers on a socket unless the sysop said none.
std::unique_ptr<hw::Console> openDoorConsole(const DoorOptions& o, hw::Clock& clock)
{
    auto local = hw::openLocalConsole(o.headless, true);
    if (o.watchDir == kNoWatchDir) return local;
    return std::make_unique<hw::PublishedConsole>(
        std::move(local), std::make_unique<hw::ConsolePublisher>(clock, o.watchDir, hw::newFileMode()));
}

// `heartwynder --watch`: the terminal it runs in becomes the sysop's console of the nodes.
int runWatch(const DoorOptions& o)
{
    for (int sig : {SIGTERM, SIGHUP}) std::signal(sig, restoreAndDie);
    std::signal(SIGPIPE, SIG_IGN);
    hw::RealClock clock;
    auto console = hw::openLocalConsole(false);
    if (console->headless()) {
        std::fputs("heartwynder: --watch needs a terminal to show the consoles in\n", stderr);
        return static_cast<int>(hw::ExitCode::LostCarrier);
    }
    return hw::runWatcher(*console, clock, hw::WatcherOptions{o.watchDir, o.watchNode});
}

// The real PC behind one call: the clock, the local console, the port bus with the
// caller's host line wired to the COM port when the door opens it, and the rest.
int runCall(const DoorOptions& o, const std::optional<hw::LineSpec>& line)
{
    hw::RealClock clock;
    auto console = openDoorConsole(o, clock);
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
    waiter.watch([&console] {
        const hw::ConsolePublisher* p = console->publisher();
        return p ? p->inputFd() : -1;
    });
    hw::HostProcesses processes;
    hw::SilentSpeaker silence(clock);
    hw::BellSpeaker bell(clock, *console);
    hw::Speaker& speaker = o.silent ? static_cast<hw::Speaker&>(silence) : bell;
    hw::Platform platform{clock, *console, waiter, ports, processes, speaker};
    int code;
    {
        hw::DoorContext door(platform);
        if (line) door.kit.chosenLine = o.lineText;
        door.kit.sysop.pageCommand = o.pageCommand;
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
    if (options.watch) return runWatch(options);

    if (!options.fileModeText.empty()) {
        const std::optional<unsigned> mode = hw::parseFileMode(options.fileModeText);
        if (!mode) return usageError("not a file mode: " + options.fileModeText);
        hw::setNewFileMode(*mode);
    }
    std::optional<hw::LineSpec> line;
    if (!options.lineText.empty()) {
        line = hw::parseLineSpec(options.lineText);
        if (!line) return usageError("not a line: " + options.lineText);
    }
    return runCall(options, line);
}
