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
#include <string_view>

#include "programs/command_line.h"
#include "screenkit/door_context.h"
#include "door/run_door.h"
#include "doorlayer/watcher.h"
#include "doorlayer/call_end.h"
#include "doorlayer/call_log.h"
#include "platform/clock.h"
#include "platform/caller_line.h"
#include "platform/files.h"
#include "platform/host_lines.h"
#include "platform/host_processes.h"
#include "platform/local_console.h"
#include "platform/lock_sharing.h"
#include "platform/published_console.h"
#include "platform/terminal_console.h"
#include "platform/system_log.h"
#include "platform/uart.h"
#include "platform/waiting.h"

namespace {

constexpr std::string_view kAbout =
    "Run one call of the Heartwynder door. The BBS starts it after writing DOOR.SYS,\n"
    "with the path of the door's configuration file; the data files are in the\n"
    "current directory. Options may stand before or after CONFIG-FILE.\n";

constexpr std::string_view kEpilogue =
    "Exit status:\n"
    "  0  the caller went back to the BBS\n"
    "  1  start-up stop: no configuration, DOOR.SYS unreadable, port not opened,\n"
    "     a door directory whose locks other hosts do not see\n"
    "  2  an option the program does not know, or a value it cannot take\n"
    "  3  the error handler ended the call\n"
    "  4  the caller's line dropped (--watch: no terminal to watch in)\n"
    "Every call ends with one line on standard error that says how it went.\n"
    "See heartwynder(1), heartwynder.cfg(5) and quest.dat(5).\n";

// A node number as --node gives it, or nothing.
std::optional<int> parseNode(std::string_view text)
{
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    const int n = std::stoi(std::string(text));
    if (n > 32767) return std::nullopt;
    return n;
}

// A node for --watch, or none for the list.
std::optional<std::string> checkWatchNode(std::string_view text)
{
    if (text.empty() || parseNode(text)) return std::nullopt;
    return "not a node number (0 to 32767)";
}

std::optional<std::string> checkWatchDir(std::string_view text)
{
    if (!text.empty()) return std::nullopt;
    return "no folder (none serves no console)";
}

std::optional<std::string> checkLine(std::string_view text)
{
    if (hw::parseLineSpec(text)) return std::nullopt;
    return "not a line (stdio, fd:N, a device path or listen:HOST:PORT)";
}

// A wait in milliseconds, 0 to a minute, or nothing.
std::optional<int> parseMilliseconds(std::string_view text)
{
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    const int ms = std::stoi(std::string(text));
    if (ms > 60000) return std::nullopt;
    return ms;
}

std::optional<std::string> checkWait(std::string_view text)
{
    if (parseMilliseconds(text)) return std::nullopt;
    return "not a wait in milliseconds (0 to 60000)";
}

std::optional<std::string> checkFileMode(std::string_view text)
{
    if (hw::parseFileMode(text)) return std::nullopt;
    return "not a file mode (octal, such as 0660)";
}

std::optional<std::string> checkSpeaker(std::string_view text)
{
    if (text == "bell" || text == "silent") return std::nullopt;
    return "not bell or silent";
}

std::optional<std::string> checkNode(std::string_view text)
{
    if (parseNode(text)) return std::nullopt;
    return "not a node number (0 to 32767)";
}

// The door's options, one row each; --help prints them in this order.
const hw::OptionRow kOptions[] = {
    {"line", 0, "SPEC",
     "the caller's line for the COM port the drop file names:\n"
     "  stdio             standard input and output\n"
     "  fd:N              an inherited socket or terminal\n"
     "  /dev/ttyUSB0      a serial device\n"
     "  listen:HOST:PORT  one telnet caller, waited for\n"
     "Without it the drop file names it (DOOR.SYS's\n"
     "COM0:STDIO, COM0:SOCKETn, COM0:HANDLEn; DOOR32.SYS's\n"
     "comm type 1 or 2), else a socket or another terminal\n"
     "on standard input is the caller's, else COMn is\n"
     "/dev/ttyS<n-1>.",
     "HEARTWYNDER_LINE", checkLine},
    {"telnet", 0, "",
     "the caller's socket or stdio speaks telnet (listen:\n"
     "always does, and a socket on standard input when\n"
     "it speaks first)"},
    {"utf8", 0, "",
     "the caller's terminal shows UTF-8, not code page 437\n"
     "(without --utf8 or --cp437 the door asks it)"},
    {"cp437", 0, "", "the caller's terminal shows code page 437"},
    {"answer-wait", 0, "MS",
     "how long the start of a call waits for the caller's\n"
     "side to answer each round of questions about its\n"
     "terminal, and for a socket on standard input to\n"
     "speak first (default 1000)",
     "HEARTWYNDER_ANSWER_WAIT", checkWait},
    {"ignore-dcd", 0, "",
     "a serial cable without carrier detect: the call has\ncarrier while the device is open"},
    {"dropfile", 0, "PATH",
     "the drop file the BBS wrote for this call (DOOR.SYS,\n"
     "or DOOR32.SYS by that name), in place of the one in\n"
     "the directory of configuration line 1"},
    {"node", 0, "N",
     "the node the call is on: stands for %N in configuration\nline 1, so that every node can share one configuration",
     "", checkNode},
    {"headless", 0, "", "run without the local console even when a terminal\nis there"},
    {"single-node", 0, "",
     "this is the only node that uses the door directory: go\n"
     "on on a mount whose locks other hosts do not see (an\n"
     "NFS mount with local_lock=all, say), which the door\n"
     "otherwise refuses (HEARTWYNDER_SINGLE_NODE=1 says the\n"
     "same)"},
    {"file-mode", 0, "MODE",
     "the permissions, in octal, of the data files the\n"
     "door creates, before the umask. The default 0660\n"
     "keeps USERS.DAT, which holds the passwords, from\n"
     "other local users; files that exist keep theirs",
     "HEARTWYNDER_FILE_MODE", checkFileMode},
    {"speaker", 0, "bell|silent",
     "how the sysop's page rings: the local terminal's\n"
     "bell (the default) or silence; the page lasts as\n"
     "long either way",
     "", checkSpeaker},
    {"syslog", 0, "", "write the line that ends each call to syslog as well", "HEARTWYNDER_SYSLOG"},
    {"page-command", 0, "PROGRAM",
     "a program run at each page with three arguments, the\n"
     "node, the caller's name and the reason (no shell reads\n"
     "them); the call does not wait for it",
     "HEARTWYNDER_PAGE_COMMAND"},
    {"watch-dir", 0, "DIR",
     "the folder of the local consoles' sockets, one a node,\n"
     "that --watch attaches to; the default is watch in the\n"
     "door directory, and none serves no console",
     "HEARTWYNDER_WATCH_DIR", checkWatchDir},
    {"watch", 0, "N",
     "run no call: list the nodes in a call and attach this\n"
     "terminal to one (to node N at once) as its local\n"
     "console; run it in the door directory, in 80 x 25",
     "", checkWatchNode, true},
};

const hw::ProgramSpec kProgram{"heartwynder", "CONFIG-FILE", kAbout, kOptions, kEpilogue};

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

// What the command line and the environment ask of the call.
struct DoorOptions {
    bool headless = false;
    bool silent = false;
    bool syslog = false;
    bool singleNode = false;
    std::string config;
    std::optional<hw::ChosenLine> line;
    std::string lineText;
    hw::LineOptions lineOptions;
    std::optional<unsigned> fileMode;
    std::string dropFile;
    std::optional<int> node;
    // The sysop's console on a socket, and the program a page runs.
    std::string watchDir = "watch";
    bool watch = false;
    std::optional<int> watchNode;
    std::string pageCommand;
};

// The folder that serves no console.
constexpr std::string_view kNoWatchDir = "none";

void watchOptions(const hw::CommandLine& c, DoorOptions& o)
{
    if (const auto* v = c.get("watch-dir")) o.watchDir = v->text;
    if (const auto* v = c.get("page-command")) o.pageCommand = v->text;
    if (const auto* v = c.get("watch")) {
        o.watch = true;
        o.watchNode = parseNode(v->text);
    }
}

DoorOptions doorOptions(const hw::CommandLine& c)
{
    DoorOptions o;
    o.headless = c.has("headless");
    o.syslog = c.has("syslog");
    o.singleNode = c.has("single-node") || hw::singleNodeFromEnvironment();
    o.lineOptions.telnet = c.has("telnet");
    if (c.has("utf8")) o.lineOptions.charset = hw::CharsetChoice::Utf8;
    if (c.has("cp437")) o.lineOptions.charset = hw::CharsetChoice::Cp437;
    if (const auto* v = c.get("answer-wait")) o.lineOptions.answerWaitMs = *parseMilliseconds(v->text);
    o.lineOptions.ignoreDcd = c.has("ignore-dcd");
    if (const auto* v = c.get("speaker")) o.silent = v->text == "silent";
    if (const auto* v = c.get("line")) {
        o.lineText = v->text;
        // "--line" or "HEARTWYNDER_LINE", for the sysop's line on what the call found.
        o.line = hw::ChosenLine{*hw::parseLineSpec(v->text), v->source.substr(0, v->source.find('='))};
    }
    if (const auto* v = c.get("file-mode")) o.fileMode = hw::parseFileMode(v->text);
    if (const auto* v = c.get("dropfile")) o.dropFile = v->text;
    if (const auto* v = c.get("node")) o.node = parseNode(v->text);
    watchOptions(c, o);
    // The rest of the command line is the configuration file's path, as a DOS command
    // tail would have it.
    o.config = c.operandText();
    return o;
}

void installSignalHandlers()
{
    for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) std::signal(sig, restoreAndDie);
    // Ctrl-C and Ctrl-Break do nothing to a running door.
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGQUIT, SIG_IGN);
}

void toSystemLog(const std::string& callLine, int code)
{
    const auto level = code == 0 ? hw::LogLevel::Info
                       : code == static_cast<int>(hw::ExitCode::LostCarrier) ? hw::LogLevel::Notice
                                                                              : hw::LogLevel::Error;
    hw::writeSystemLog("heartwynder", level, callLine);
}

// The local console, served to watchers on a socket unless the sysop said none.
std::unique_ptr<hw::Console> openDoorConsole(const DoorOptions& o, hw::Clock& clock, const hw::FileLayer& files)
{
    auto local = hw::openLocalConsole(o.headless, true);
    if (o.watchDir == kNoWatchDir) return local;
    return std::make_unique<hw::PublishedConsole>(
        std::move(local), std::make_unique<hw::ConsolePublisher>(clock, o.watchDir, files.newFileMode()));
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
int runCall(const DoorOptions& o, hw::FileLayer& files)
{
    hw::RealClock clock;
    auto console = openDoorConsole(o, clock, files);
    hw::PortBus ports;
    // The host end of the COM port is opened when the door opens the port.
    ports.setSerialWiring([&](const hw::SerialRequest& request) -> std::unique_ptr<hw::PortDevice> {
        hw::CallerLine caller = hw::openCallerLine(request, o.line, o.lineOptions, hw::lookAtStandardInput());
        if (!caller.line) {
            ports.noteFitFailure(caller.error);
            return nullptr;
        }
        // The caller on the terminal the door was started from: the sysop's screen
        // must not be drawn on it, nor its keys read, while the door asks the caller's
        // terminal what it shows.
        if (caller.onControllingTerminal) console->release();
        hw::settleCallerCharset(caller, request, o.lineOptions);
        ports.noteFitted(caller.found);
        // Nor may the door's own complaints reach the caller on a shared stderr.
        const int fd = caller.line->inputFd();
        if ((fd >= 0 && sameFile(fd, 2)) || (caller.spec.kind == hw::LineSpec::Kind::Stdio && sameFile(1, 2)))
            silenceStandardError();
        return std::make_unique<hw::Uart>(request.base, std::move(caller.line));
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
    hw::Platform platform{clock, *console, waiter, ports, processes, speaker, files};
    int code;
    std::string callLine;
    {
        hw::DoorContext door(platform);
        if (o.line) door.kit.chosenLine = o.lineText;
        else if (hw::lookAtStandardInput().socket) door.kit.chosenLine = "stdio (a socket on standard input)";
        door.kit.dropFile = o.dropFile;
        door.kit.nodeOption = o.node;
        door.kit.sysop.pageCommand = o.pageCommand;
        code = hw::runDoor(door, o.config);
        callLine = door.kit.callLine;
    }
    // One line for every call, on standard error (which is silenced when it is the
    // caller's own line) and, when asked, in the system's log.
    console->tellSysop("heartwynder: " + callLine);
    if (o.syslog) toSystemLog(callLine, code);
    // The last picture, which the console leaves on the terminal's screen when it goes,
    // and after it the lines it held back for standard error.
    console->refresh();
    return code;
}

}  // namespace

int main(int argc, char** argv)
{
    int exitCode = 0;
    const auto commandLine = hw::takeCommandLine(kProgram, argc, argv, exitCode);
    if (!commandLine) return exitCode;
    const DoorOptions options = doorOptions(*commandLine);

    installSignalHandlers();
    if (options.watch) return runWatch(options);
    hw::FileLayer files;
    if (options.fileMode) files.setNewFileMode(*options.fileMode);
    // Before anything is written: nodes on other hosts must see the door's locks.
    if (!options.singleNode) {
        if (const auto refusal = hw::unsharedLocksRefusal("heartwynder", ".", "--single-node")) {
            const std::string why = refusal->substr(refusal->find(": ") + 2);
            const std::string line = hw::stopBeforeTheCallLine(options.node, why);
            std::fprintf(stderr, "heartwynder: %s\n", line.c_str());
            const int code = static_cast<int>(hw::ExitCode::StartupStop);
            if (options.syslog) toSystemLog(line, code);
            return code;
        }
    }
    return runCall(options, files);
}
