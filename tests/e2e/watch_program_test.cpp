// The sysop's console of doors that a BBS started as a daemon starts them: no terminal
// at all, a session of their own, the caller on a Unix socket. `heartwynder --watch`
// in pseudo-terminals lists them, attaches to one, and acts as its local console.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <thread>

#include "platform/cp437.h"
#include "tests/e2e/pty_session.h"
#include "tests/rig/door_rig.h"
#include "tests/rig/member_fixture.h"

namespace hw::e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The test's end of the caller's socket.
class Caller {
public:
    explicit Caller(int fd) : fd_(fd) {}
    ~Caller() { ::close(fd_); }
    Caller(const Caller&) = delete;
    Caller& operator=(const Caller&) = delete;

    // True once `text` came after what the last wait found.
    bool waitFor(std::string_view text, std::chrono::milliseconds timeout = kSafetyTimeout)
    {
        const auto until = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            if (const auto at = got_.find(text, matched_); at != std::string::npos) {
                matched_ = at + text.size();
                return true;
            }
            if (closed_ || std::chrono::steady_clock::now() > until) return false;
            take(20, sizeof buffer_);
        }
    }
    void send(std::string_view bytes) { [[maybe_unused]] const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // Takes at most `most` bytes of what came, waiting up to `ms` for some.
    void take(int ms, std::size_t most)
    {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return;
        const ssize_t n = ::read(fd_, buffer_, std::min(most, sizeof buffer_));
        if (n <= 0) closed_ = true;
        else got_.append(buffer_, static_cast<std::size_t>(n));
    }
    const std::string& received() const { return got_; }
    std::string since() const { return got_.substr(matched_); }

private:
    int fd_;
    std::string got_;
    std::size_t matched_ = 0;
    bool closed_ = false;
    char buffer_[65536];
};

// A door as a BBS daemon runs it: its own session, no terminal, standard input and
// output on /dev/null, the caller on descriptor 3.
class HeadlessDoor {
public:
    HeadlessDoor(const std::string& dir, const std::string& config, const std::vector<std::string>& env)
    {
        int sp[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sp) != 0) throw std::runtime_error("socketpair");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setsid();
            if (::chdir(dir.c_str()) != 0) ::_exit(126);
            const int devnull = ::open("/dev/null", O_RDWR);
            ::dup2(devnull, 0);
            ::dup2(devnull, 1);
            ::dup2(sp[1], 3);
            for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
            std::vector<char*> argv{const_cast<char*>(HW_DOOR_BINARY), const_cast<char*>("--line=fd:3"),
                                    const_cast<char*>(config.c_str()), nullptr};
            ::execv(HW_DOOR_BINARY, argv.data());
            ::_exit(127);
        }
        ::close(sp[1]);
        caller = std::make_unique<Caller>(sp[0]);
    }
    ~HeadlessDoor()
    {
        if (!exitCode_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    pid_t pid() const { return pid_; }
    // The exit code; nothing when it still runs at the timeout.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout = kSafetyTimeout)
    {
        const auto until = std::chrono::steady_clock::now() + timeout;
        while (!exitCode_ && std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            else caller->take(20, 65536);
        }
        return exitCode_;
    }
    // The sockets it has open (the caller's, the console's, one per watcher).
    int sockets() const
    {
        int n = 0;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(pid_) + "/fd", ec))
            if (fs::read_symlink(e.path(), ec).string().rfind("socket:", 0) == 0) ++n;
        return n;
    }
    std::unique_ptr<Caller> caller;

private:
    pid_t pid_ = -1;
    std::optional<int> exitCode_;
};

// Every escape sequence the watcher's terminal received is one of its own renderer's,
// and no C1 control reached it: nothing the caller typed came through as a control.
::testing::AssertionResult onlyTheRenderersSequences(const std::string& output)
{
    static const std::regex own("\x1b\\[([0-9]+;[0-9]+H|0(;5)?;[0-9]+;[0-9]+m|0m|\\?(25|7|1049)[hl]|H|2J)");
    Utf8Decoder utf8;
    for (std::size_t i = 0; i < output.size(); ++i) {
        const auto b = static_cast<unsigned char>(output[i]);
        if (b == 0x1b) {
            std::smatch m;
            const std::string rest = output.substr(i, 24);
            if (!std::regex_search(rest, m, own, std::regex_constants::match_continuous))
                return ::testing::AssertionFailure() << "a sequence not its own: " << rest.substr(1);
            i += static_cast<std::size_t>(m.length()) - 1;
            continue;
        }
        if (const auto cp = utf8.feed(b); cp && *cp >= 0x80 && *cp <= 0x9f)
            return ::testing::AssertionFailure() << "the C1 control U+00" << std::hex << static_cast<int>(*cp);
    }
    return ::testing::AssertionSuccess();
}

class WatchedDoors : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::signal(SIGPIPE, SIG_IGN);
        rig.writeFile("WELCOME", "{The welcome.\r\n");
        rig.writeFile("NEWS", "{The news.\r\n");
    }

    // Node `node`'s configuration and DOOR.SYS (a caller on COM1) and its member.
    std::string nodeFiles(int node, const std::string& member, const std::string& line11 = "1")
    {
        const std::string sub = "node" + std::to_string(node);
        fs::create_directory(fs::path(rig.dir()) / sub);
        ConfigFile config;
        config.line(1) = sub;
        config.line(11) = line11;
        const std::string name = "NODE" + std::to_string(node) + ".CFG";
        rig.writeFile(name, config.text());
        DropFile drop;
        drop.line(1) = "COM1:";
        drop.line(4) = std::to_string(node);
        drop.line(10) = member;
        rig.writeFile(sub + "/DOOR.SYS", drop.text());
        if (members.insert(member).second) {
            TestMember m;
            m.record.name = member;
            seedMember(rig, m);
        }
        return name;
    }
    std::unique_ptr<HeadlessDoor> startDoor(int node, const std::string& member = "JOHN SMITH",
                                            const std::vector<std::string>& env = {})
    {
        return std::make_unique<HeadlessDoor>(rig.dir(), nodeFiles(node, member), env);
    }
    void logOnToTheMenu(Caller& c)
    {
        ASSERT_TRUE(c.waitFor("Password:")) << c.received();
        c.send("SECRET\r");
        ASSERT_TRUE(c.waitFor("since your last log-on.")) << c.received();
        c.send(" ");
        for (const char* screen : {"The welcome.", "The news."}) {
            ASSERT_TRUE(c.waitFor(screen)) << c.since();
            ASSERT_TRUE(c.waitFor("Press [Any Key] To Continue")) << c.since();
            c.send("x");
        }
        ASSERT_TRUE(c.waitFor("Command? ")) << c.received();
    }
    std::unique_ptr<PtySession> watcher(const std::string& option = "--watch")
    {
        PtyOptions o;
        o.argv = {HW_DOOR_BINARY, option};
        o.workDir = rig.dir();
        return std::make_unique<PtySession>(std::move(o));
    }
    static bool rowShows(PtySession& s, int row, const std::string& text)
    {
        return s.waitUntil([&](const VtScreen& v) { return v.rowText(row).find(text) != std::string::npos; });
    }

    DoorRig rig;  // the door directory
    std::set<std::string> members;
};

TEST_F(WatchedDoors, AWatcherIsTheNodesConsoleWithItsStatusLinesAndKeys)
{
    auto door = startDoor(1);
    Caller& caller = *door->caller;
    logOnToTheMenu(caller);
    auto w = watcher("--watch=1");
    ASSERT_TRUE(w->waitForScreen("Heartwynder Command?")) << w->screen().text();
    EXPECT_TRUE(rowShows(*w, 25, "Watching Node 1.  Ctrl-] goes back to the list.")) << "the detach key is shown";
    EXPECT_TRUE(rowShows(*w, 24, " 1 (38400) JOHN SMITH")) << w->screen().text();
    EXPECT_EQ(w->screen().pcAttribute(24, 1), 0x70);

    // The key help and back, five minutes more from the arrow and from Alt-=.
    w->send("\x1b[F");
    EXPECT_TRUE(rowShows(*w, 24, "[F5] = Dos Shell")) << w->screen().text();
    EXPECT_TRUE(rowShows(*w, 25, "[CF10] = Answer Page")) << w->screen().text();
    w->send("\x1b[H\x1b[A\x1b=");
    EXPECT_TRUE(rowShows(*w, 24, " 1 (38400) JOHN SMITH")) << w->screen().text();
    EXPECT_TRUE(rowShows(*w, 25, " 12-01-2026  TO = 7    Level = 100")) << w->screen().text();
    EXPECT_EQ(w->screen().pcAttribute(25, 80), 0x70);
    caller.send("?\r");
    EXPECT_TRUE(caller.waitFor("[0 used, 70 left]")) << caller.since();
    EXPECT_TRUE(w->waitForScreen("[0 used, 70 left]")) << w->screen().text();

    // The shell is not a watcher's: it says so, and the caller hears nothing of it.
    w->send("\x1b[15~");
    EXPECT_TRUE(rowShows(*w, 25, "The sysop's shell needs the door's own terminal")) << w->screen().text();

    // F8 hangs the caller up; the last picture stays with a line that the call ended.
    w->send("\x1bt");
    EXPECT_TRUE(caller.waitFor("Returning You To The BBS")) << caller.since();
    EXPECT_EQ(door->waitForExit(), 0);
    EXPECT_EQ(caller.received().find("Has Exited To Dos"), std::string::npos);
    EXPECT_TRUE(rowShows(*w, 25, "The call on Node 1 has ended.  Press a key for the list.")) << w->screen().text();
    EXPECT_TRUE(w->screen().contains("Returning to Testing BBS.")) << w->screen().text();
    EXPECT_FALSE(fs::exists(rig.dir() + "/watch/node1.sock"));
    w->send("x");
    EXPECT_TRUE(w->waitForScreen("No node is in a call.")) << w->screen().text();
    EXPECT_TRUE(rowShows(*w, 25, "The call on Node 1 ended.")) << w->screen().text();
    w->send("q");
    EXPECT_EQ(w->waitForExit(), (ExitStatus{true, 0, 0}));
    EXPECT_FALSE(w->screen().alternateScreen());
}

// The caller pages: the list shows it at once and rings, so does the watcher attached,
// and the page command gets the node, the name and the reason. The attached watcher
// answers; both watchers and the caller type in the chat, and each sees the others.
TEST_F(WatchedDoors, APageReachesTheWatchersAndIsAnsweredWithAChat)
{
    const std::string pager = rig.dir() + "/page.sh";
    std::ofstream(pager) << "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > \"" << rig.dir() << "/paged\"\n";
    ::chmod(pager.c_str(), 0755);
    auto door = startDoor(1, "JOHN SMITH", {"HEARTWYNDER_PAGE_COMMAND=" + pager});
    Caller& caller = *door->caller;
    logOnToTheMenu(caller);
    auto list = watcher();
    auto attached = watcher("--watch=1");
    ASSERT_TRUE(list->waitForScreen("JOHN SMITH")) << list->screen().text();
    ASSERT_TRUE(attached->waitForScreen("Heartwynder Command?")) << attached->screen().text();
    const int listBells = list->screen().bells(), attachedBells = attached->screen().bells();

    caller.send("H\r");
    ASSERT_TRUE(caller.waitFor("Reason For Page: ")) << caller.since();
    caller.send("need a chat\r");
    ASSERT_TRUE(caller.waitFor("Paging Sysop .")) << caller.since();
    EXPECT_TRUE(list->waitForScreen("Node 1 pages: NEED A CHAT")) << list->screen().text();
    EXPECT_TRUE(list->waitForScreen("PAGE!")) << list->screen().text();
    EXPECT_TRUE(attached->waitForScreen("Sam Sysop, Press [Ctrl F10] To Answer Page")) << attached->screen().text();
    EXPECT_TRUE(list->waitUntil([&](const VtScreen& v) { return v.bells() > listBells; }));
    EXPECT_TRUE(attached->waitUntil([&](const VtScreen& v) { return v.bells() > attachedBells; }));
    for (int i = 0; i < 500 && !fs::exists(rig.dir() + "/paged"); ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(rig.readFile("paged"), "[1]\n[JOHN SMITH]\n[NEED A CHAT]\n");

    attached->send("\x1b" "a");  // Alt-A: Ctrl-F10
    ASSERT_TRUE(caller.waitFor("Hi, This is Sam Sysop")) << caller.since();
    attached->send("hello john");
    EXPECT_TRUE(caller.waitFor("hello john")) << caller.since();
    caller.send("hi sysop");
    EXPECT_TRUE(attached->waitForScreen("hi sysop")) << attached->screen().text();
    EXPECT_TRUE(list->waitUntil([](const VtScreen& v) { return v.find("Chat") && !v.find("PAGE!"); }))
        << list->screen().text();
    list->send("\r");  // the list attaches to its chosen node, the only one
    ASSERT_TRUE(list->waitForScreen("hi sysop")) << list->screen().text();
    list->send(" from both");
    EXPECT_TRUE(caller.waitFor(" from both")) << caller.since();
    // Bytes a terminal would take for controls come to the watchers as glyphs.
    caller.send(" \x9b" "2J\x90q\x9d");
    EXPECT_TRUE(attached->waitForScreen("\u00a22J\u00c9q\u00a5")) << attached->screen().text();
    EXPECT_TRUE(list->waitForScreen("\u00a22J\u00c9q\u00a5")) << list->screen().text();
    EXPECT_TRUE(onlyTheRenderersSequences(attached->output()));
    EXPECT_TRUE(onlyTheRenderersSequences(list->output()));

    caller.send("\x1b");
    EXPECT_TRUE(caller.waitFor("Press [Any Key] To Continue ")) << caller.since();
    caller.send("x");
    EXPECT_TRUE(caller.waitFor("Command? ")) << caller.since();
    caller.send("J\r");
    EXPECT_EQ(door->waitForExit(), 0);
}

// A watcher stopped mid-chat (as ^Z or a frozen terminal stops it) holds nothing up:
// the chat goes on, what the stopped watcher leaves unread piles up only until the door
// lets it go, and when it comes back it is shown the screen afresh. A watcher killed
// mid-chat leaves the chat to the caller, who ends it.
TEST_F(WatchedDoors, AWatcherStoppedOrKilledMidChatLeavesTheCallAsItWas)
{
    auto door = startDoor(1);
    Caller& caller = *door->caller;
    logOnToTheMenu(caller);
    auto w = watcher("--watch=1");
    ASSERT_TRUE(w->waitForScreen("Heartwynder Command?")) << w->screen().text();
    w->send("\x1b" "c");  // Alt-C: F10, the chat
    ASSERT_TRUE(caller.waitFor("Hi, This is Sam Sysop")) << caller.since();
    const int withIt = door->sockets();
    ::kill(w->pid(), SIGSTOP);
    // Lines of one letter each, the letters in no order: every picture the door draws
    // differs from the one before in every cell.
    unsigned line = 0;
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (door->sockets() >= withIt && std::chrono::steady_clock::now() < until) {
        std::string burst;
        for (int i = 0; i < 60; ++i, ++line) burst += std::string(70, static_cast<char>('A' + (line * 2654435761u >> 16) % 26)) + "\r";
        caller.send(burst);
        // A moment for the door to go quiet and draw, each burst a picture of its own.
        for (int i = 0; i < 4; ++i) caller.take(10, 65536);
    }
    EXPECT_LT(door->sockets(), withIt) << "the stopped watcher was never let go";
    caller.send("\x1b");
    ASSERT_TRUE(caller.waitFor("Can't Fool Me!")) << "the chat did not end";
    ASSERT_TRUE(caller.waitFor("Command? ")) << caller.since();
    ::kill(w->pid(), SIGCONT);
    EXPECT_TRUE(w->waitForScreen("fell behind")) << w->screen().text();
    EXPECT_TRUE(w->waitForScreen("Heartwynder Command?")) << w->screen().text();

    w->send("\x1b" "c");
    ASSERT_TRUE(caller.waitFor("Hi, This is Sam Sysop")) << caller.since();
    w->kill(SIGKILL);
    w->waitForExit();
    caller.send("still here");
    EXPECT_TRUE(caller.waitFor("still here")) << caller.since();
    caller.send("\x1b");
    EXPECT_TRUE(caller.waitFor("Can't Fool Me!")) << caller.since();
    EXPECT_TRUE(caller.waitFor("Command? ")) << caller.since();
    caller.send("J\r");
    EXPECT_EQ(door->waitForExit(), 0);
}

// Another user's watcher is kept out by the modes of the folder and the socket, and,
// where a sysop has opened those up, refused by the door itself; it is never shown a
// cell of the screen.
TEST_F(WatchedDoors, AnotherUsersWatcherIsRefused)
{
    if (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs root and setpriv";
    auto door = startDoor(1);
    logOnToTheMenu(*door->caller);
    ::chmod(rig.dir().c_str(), 0711);
    const struct {
        const char* what;
        bool openedUp;
        const char* told;
    } cases[] = {
        {"by the modes", false, "Only the user the door runs as and root may watch Node 1 (permission denied)."},
        {"by the door", true, "Only root may watch node 1."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.openedUp) {
            ::chmod((rig.dir() + "/watch").c_str(), 0777);
            ::chmod((rig.dir() + "/watch/node1.sock").c_str(), 0666);
        }
        PtyOptions o;
        o.argv = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", HW_DOOR_BINARY, "--watch=1"};
        o.workDir = rig.dir();
        PtySession w(std::move(o));
        EXPECT_TRUE(rowShows(w, 25, c.told)) << w.screen().text();
        EXPECT_FALSE(w.screen().contains("Command?")) << w.screen().text();
        EXPECT_FALSE(w.screen().contains("JOHN SMITH")) << w.screen().text();
        w.send("q");
        EXPECT_EQ(w.waitForExit(), (ExitStatus{true, 0, 0}));
    }
    door->caller->send("J\r");
    EXPECT_EQ(door->waitForExit(), 0);
}

// Three nodes in a call and one door that was killed: the list shows the three, each
// with its caller, minutes and screen; a node that ends leaves the list.
TEST_F(WatchedDoors, TheListShowsEveryNodeInACall)
{
    auto one = startDoor(1, "JOHN SMITH");
    auto two = startDoor(2, "ROSE MARLOW");
    auto three = startDoor(3, "SAM RIVERS");
    for (auto* d : {one.get(), two.get(), three.get()}) logOnToTheMenu(*d->caller);
    two->caller->send("E\r");
    ASSERT_TRUE(two->caller->waitFor("Press [Any Key] To Continue")) << two->caller->since();
    auto killed = startDoor(4, "DEAD CALLER");
    ASSERT_TRUE(killed->caller->waitFor("Password:"));
    ::kill(killed->pid(), SIGKILL);
    killed->waitForExit();
    ASSERT_TRUE(fs::exists(rig.dir() + "/watch/node4.sock")) << "a killed door leaves its socket";

    auto list = watcher();
    // Node, caller, minutes used and left (one minute more or less as the clock turns),
    // the screen; the first node is chosen.
    const std::pair<int, const char*> rows[] = {
        {5, "   > 1  JOHN SMITH {22}   [01]    (60|59)  Main Menu {11}"},
        {6, "     2  ROSE MARLOW {21}   [01]    (60|59)  User Log Display {4}"},
        {7, "     3  SAM RIVERS {22}   [01]    (60|59)  Main Menu {11}"},
    };
    for (const auto& [row, pattern] : rows)
        EXPECT_TRUE(list->waitUntil([&, row = row, pattern = pattern](const VtScreen& v) {
            return std::regex_match(v.rowText(row), std::regex(std::string(pattern) + " *"));
        })) << pattern << "\n" << list->screen().text();
    EXPECT_FALSE(list->screen().contains("DEAD CALLER"));

    one->caller->send("J\r");
    EXPECT_EQ(one->waitForExit(), 0);
    EXPECT_TRUE(list->waitUntil([](const VtScreen& v) { return !v.contains("JOHN SMITH"); })) << list->screen().text();
    EXPECT_TRUE(rowShows(*list, 5, "ROSE MARLOW")) << list->screen().text();

    // A new door on the killed one's node takes its socket over.
    auto again = startDoor(4, "DEAD CALLER");
    logOnToTheMenu(*again->caller);
    EXPECT_TRUE(list->waitForScreen("DEAD CALLER")) << list->screen().text();
    list->send("4\r");
    EXPECT_TRUE(list->waitForScreen("Heartwynder Command?")) << list->screen().text();
    EXPECT_TRUE(rowShows(*list, 24, " 4 (38400) DEAD CALLER")) << list->screen().text();
}

}  // namespace
}  // namespace hw::e2e
