// The door's console served on a Unix socket, with watchers connected in-process: what
// they are sent, the keys that come back, the rate, a watcher that stops reading, who
// may watch, and the socket's life.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "platform/clock.h"
#include "platform/console_publisher.h"
#include "platform/unix_socket.h"
#include "platform/watch_client.h"
#include "platform/watch_protocol.h"
#include "tests/support/unprivileged.h"

namespace hw {
namespace {

namespace fs = std::filesystem;

std::string rows(const VideoMemory& v)
{
    std::string s;
    for (int r = 1; r <= kScreenRows; ++r) s += v.rowText(r) + "\n";
    return s;
}

// Two pictures show the same: every cell and the cursor.
::testing::AssertionResult samePicture(const VideoMemory& a, const VideoMemory& b)
{
    for (int r = 1; r <= kScreenRows; ++r)
        for (int c = 1; c <= kScreenCols; ++c)
            if (a.cell(r, c) != b.cell(r, c))
                return ::testing::AssertionFailure() << "cell " << r << "," << c << " differs\n" << rows(a) << "---\n" << rows(b);
    if (a.cursorRow() != b.cursorRow() || a.cursorCol() != b.cursorCol() || a.cursorVisible() != b.cursorVisible())
        return ::testing::AssertionFailure() << "the cursor differs";
    return ::testing::AssertionSuccess();
}

class ConsoleWatch : public ::testing::Test {
protected:
    ConsoleWatch()
    {
        ::signal(SIGPIPE, SIG_IGN);
        char pattern[] = "/tmp/hwwatch.XXXXXX";
        dir = ::mkdtemp(pattern);
        folder = dir + "/watch";
        status.node = 3;
        status.caller = "JOHN SMITH";
        status.screen = "Main Menu";
    }
    ~ConsoleWatch() override
    {
        publisher.reset();
        fs::remove_all(dir);
    }
    void openAsNode3()
    {
        publisher = std::make_unique<ConsolePublisher>(clock, folder, 0660);
        ASSERT_EQ(publisher->open(3), "");
        publisher->setStatusSource([this] { return status; });
    }
    std::unique_ptr<WatchClient> connect(watch::Want want = watch::Want::Console)
    {
        int error = 0;
        auto c = WatchClient::connect(publisher->socketPath(), want, error);
        EXPECT_TRUE(c) << "errno " << error;
        return c;
    }
    // One turn of the door's loop and of the watchers': the door serves, they take in
    // what came and answer, the door serves again.
    void turn(std::initializer_list<WatchClient*> watchers)
    {
        publisher->serve(video);
        for (WatchClient* w : watchers) w->pump();
        publisher->serve(video);
        for (WatchClient* w : watchers) w->pump();
    }
    void nextFrame(std::initializer_list<WatchClient*> watchers)
    {
        clock.advance(ConsolePublisher::kFrameMs);
        turn(watchers);
    }

    std::string dir, folder;
    VirtualClock clock;
    VideoMemory video;
    watch::NodeStatus status;
    std::unique_ptr<ConsolePublisher> publisher;
};

TEST_F(ConsoleWatch, AWatcherIsShownTheWholePictureThenEveryChangeAndItsKeysComeOut)
{
    video.writeRun(1, 1, "Heartwynder Command?", 0x0E);
    video.fill(24, 1, 25, 80, Cell{' ', 0x70});
    video.writeRun(24, 1, " 3 (Local) JOHN SMITH", 0x70);
    video.setCursor(1, 22);
    openAsNode3();
    auto w = connect();
    turn({w.get()});
    ASSERT_TRUE(w->greeted());
    EXPECT_EQ(w->node(), 3);
    ASSERT_TRUE(w->hasPicture());
    EXPECT_TRUE(samePicture(w->picture(), video));
    EXPECT_EQ(w->status(), status);

    // Scattered changes, a scroll, the cursor hidden, a status that changes.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 30; ++i)
            video.setCell(1 + static_cast<int>(random() % 25), 1 + static_cast<int>(random() % 80),
                          Cell{static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random())});
        if (round % 5 == 0) video.scrollUp(1, 23, Cell{' ', 0x07});
        video.setCursor(1 + round, 1 + 3 * round);
        video.setCursorVisible(round % 2 == 0);
        status.minutesLeft = 60 - round;
        nextFrame({w.get()});
        ASSERT_TRUE(samePicture(w->picture(), video)) << "round " << round;
        EXPECT_EQ(w->status(), status);
    }

    // The keys, in the order typed; the shell's key is not the watcher's to give.
    publisher->refuseKey(extendedKey(scan::F5));
    for (PcKey k : {charKey('h'), extendedKey(scan::F5), extendedKey(scan::CtrlF10), charKey(13)}) w->sendKey(k);
    w->flush();
    publisher->inputMayBeWaiting();
    std::vector<PcKey> got;
    while (auto k = publisher->peekKey()) got.push_back(publisher->readKey());
    EXPECT_EQ(got, (std::vector<PcKey>{charKey('h'), extendedKey(scan::CtrlF10), charKey(13)}));
}

// A watcher of the list is told of the call, never shown the screen, and its keys do
// nothing.
TEST_F(ConsoleWatch, AListWatcherGetsTheStatusAlone)
{
    openAsNode3();
    auto list = connect(watch::Want::Status);
    turn({list.get()});
    status.page = 1;
    status.pageReason = "NEED A CHAT";
    video.writeRun(5, 1, "something new", 0x07);
    nextFrame({list.get()});
    EXPECT_EQ(list->status(), status);
    EXPECT_FALSE(list->hasPicture());
    list->sendKey(charKey('x'));
    list->flush();
    publisher->inputMayBeWaiting();
    turn({list.get()});
    EXPECT_FALSE(publisher->peekKey());
}

// Within a frame's time of the last one, a change waits: the door's wait wakes when it
// is due, and then it goes out.
TEST_F(ConsoleWatch, ChangesGoOutNoOftenerThanOneFrameAPeriod)
{
    openAsNode3();
    auto w = connect();
    turn({w.get()});
    video.writeRun(1, 1, "shown at once", 0x0F);
    nextFrame({w.get()});
    ASSERT_EQ(w->picture().rowText(1).substr(0, 13), "shown at once");
    video.writeRun(2, 1, "typed", 0x0F);
    clock.advance(ConsolePublisher::kFrameMs / 4);
    turn({w.get()});
    EXPECT_EQ(w->picture().rowText(2).substr(0, 5), std::string(5, ' ')) << "a frame came too soon";
    pollfd due{publisher->inputFd(), POLLIN, 0};
    EXPECT_EQ(::poll(&due, 1, 5000), 1) << "the held-back frame does not wake the door";
    clock.advance(ConsolePublisher::kFrameMs);
    turn({w.get()});
    EXPECT_EQ(w->picture().rowText(2).substr(0, 5), "typed");
    // Served, the publisher has nothing more to wake the door for.
    EXPECT_EQ(::poll(&due, 1, 0), 0);
}

// A watcher that stops reading costs the call nothing: what it leaves unread piles up
// only to a bound, and then it is let go, while another goes on watching.
TEST_F(ConsoleWatch, AWatcherThatStopsReadingIsDroppedAndTheOthersGoOn)
{
    openAsNode3();
    auto stalled = connect();
    auto reading = connect();
    turn({stalled.get(), reading.get()});
    ASSERT_EQ(publisher->watchers(), 2u);
    int frames = 0;
    for (; frames < 2000 && publisher->watchers() == 2; ++frames) {
        // Every cell changes: the largest frame there is.
        for (int r = 1; r <= kScreenRows; ++r)
            video.writeRun(r, 1, std::string(80, static_cast<char>('A' + (frames + r) % 26)), static_cast<std::uint8_t>(frames));
        clock.advance(ConsolePublisher::kFrameMs);
        turn({reading.get()});
    }
    EXPECT_EQ(publisher->watchers(), 1u) << "after " << frames << " frames";
    EXPECT_TRUE(samePicture(reading->picture(), video));
    // What the stalled one finds when it looks again: its connection ended.
    for (int i = 0; i < 1000 && stalled->pump(); ++i) {}
    EXPECT_FALSE(stalled->open());
}

TEST_F(ConsoleWatch, TheEndOfTheCallLeavesTheLastPictureAndRemovesTheSocket)
{
    openAsNode3();
    auto w = connect();
    auto list = connect(watch::Want::Status);
    turn({w.get(), list.get()});
    video.writeRun(22, 1, "Returning to Testing BBS.", 0x0E);
    status.screen = "Quit to BBS";
    publisher->dropStatusSource();
    publisher->close(video);
    for (WatchClient* c : {w.get(), list.get()})
        for (int i = 0; i < 1000 && c->pump(); ++i) {}
    EXPECT_TRUE(samePicture(w->picture(), video));
    EXPECT_TRUE(w->status().ended);
    EXPECT_EQ(w->status().screen, "Quit to BBS");
    EXPECT_TRUE(list->status().ended);
    EXPECT_FALSE(w->open());
    EXPECT_FALSE(fs::exists(publisher->socketPath()));
}

// The socket a killed door left is nobody's: the next door of that node takes its
// place. A running door's is not taken, and its end removes only its own.
TEST_F(ConsoleWatch, AStaleSocketIsReplacedAndALiveOneIsLeftAlone)
{
    fs::create_directory(folder);
    const std::string path = folder + "/" + watch::socketName(3);
    {
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strcpy(a.sun_path, path.c_str());
        ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        ::close(s);  // as a kill leaves it: the file, and nobody behind it
    }
    openAsNode3();
    auto w = connect();
    turn({w.get()});
    EXPECT_TRUE(w->greeted());

    ConsolePublisher second(clock, folder, 0660);
    const std::string why = second.open(3);
    EXPECT_NE(why.find("already serves"), std::string::npos) << why;
    EXPECT_FALSE(second.serving());
    EXPECT_TRUE(fs::exists(path));
    turn({w.get()});
    EXPECT_TRUE(w->open()) << "the second door disturbed the first's watcher";

    // A file that is not a socket is not the door's to remove.
    ConsolePublisher other(clock, folder, 0660);
    std::ofstream(folder + "/" + watch::socketName(4)) << "a sysop's note";
    EXPECT_NE(other.open(4).find("not a socket"), std::string::npos);
    EXPECT_TRUE(fs::exists(folder + "/" + watch::socketName(4)));
}

TEST_F(ConsoleWatch, TheFolderAndSocketHaveTheDataFilesMode)
{
    const mode_t before = ::umask(027);
    openAsNode3();
    ::umask(before);
    struct stat f {}, s {};
    ASSERT_EQ(::stat(folder.c_str(), &f), 0);
    ASSERT_EQ(::stat(publisher->socketPath().c_str(), &s), 0);
    EXPECT_EQ(f.st_mode & 0777, 0750u);
    EXPECT_TRUE(S_ISSOCK(s.st_mode));
    EXPECT_EQ(s.st_mode & 0777, 0640u);
}

// Another user is refused: by the socket's mode when it keeps them out, and by the
// door itself when the mode lets them in. Either way not one cell of the screen.
TEST_F(ConsoleWatch, OnlyTheDoorsUserAndRootMayWatch)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to be another user";
    video.writeRun(1, 1, "A SECRET ON THE SCREEN", 0x07);
    struct Case {
        const char* what;
        mode_t socketMode;
        const char* told;
    };
    for (const Case& c : {Case{"by the mode", 0660, "connect: 13"},
                          Case{"by the door", 0666, "refused: Only root may watch node 3."}}) {
        SCOPED_TRACE(c.what);
        openAsNode3();
        test::openToEveryone(dir);
        ::chmod(folder.c_str(), 0777);
        ::chmod(publisher->socketPath().c_str(), c.socketMode);
        int result[2];
        ASSERT_EQ(::pipe(result), 0);
        const std::string path = publisher->socketPath();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(result[0]);
            std::string out = "<could not become nobody>";
            if (::setgroups(0, nullptr) == 0 && ::setgid(test::kNobody) == 0 && ::setuid(test::kNobody) == 0) {
                int error = 0;
                auto w = WatchClient::connect(path, watch::Want::Console, error);
                if (!w) {
                    out = "connect: " + std::to_string(error);
                } else {
                    for (int i = 0; i < 500 && w->pump(); ++i) ::usleep(10'000);
                    out = w->hasPicture() || w->hasStatus() ? "shown the screen" : "refused: " + w->refusal();
                }
            }
            [[maybe_unused]] const ssize_t n = ::write(result[1], out.data(), out.size());
            ::_exit(0);
        }
        ::close(result[1]);
        std::string told;
        for (;;) {
            publisher->serve(video);
            pollfd p{result[0], POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0) continue;
            char buf[512];
            const ssize_t n = ::read(result[0], buf, sizeof buf);
            if (n <= 0) break;
            told.append(buf, static_cast<std::size_t>(n));
        }
        ::close(result[0]);
        ::waitpid(pid, nullptr, 0);
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(publisher->watchers(), 0u);
        publisher.reset();
    }
}

// What comes in pieces, however cut, makes the same frames; a frame that does not hold
// what its type says is refused, never half applied.
TEST(WatchProtocol, FramesCutAnywhereAndDamagedOnesRefused)
{
    VideoMemory before, after;
    after.writeRun(3, 70, "0123456789", 0x1E);
    after.setCell(25, 80, Cell{3, 0x4C});
    after.setCursor(25, 80);
    std::string stream;
    watch::putFrame(stream, watch::Frame::Picture, watch::picturePayload(before));
    watch::putFrame(stream, watch::Frame::Cells, *watch::cellsPayload(before, after));
    watch::putFrame(stream, watch::Frame::Key, watch::keyPayload(extendedKey(scan::F10)));
    for (std::size_t piece : {1u, 2u, 7u, 4096u}) {
        watch::FrameReader reader;
        VideoMemory shown;
        shown.writeRun(1, 1, "old", 0x07);
        std::vector<watch::Frame> types;
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            reader.feed(std::string_view(stream).substr(at, piece));
            while (auto f = reader.next()) {
                types.push_back(f->type);
                if (f->type == watch::Frame::Picture) {
                    EXPECT_TRUE(watch::applyPicture(shown, f->payload));
                } else if (f->type == watch::Frame::Cells) {
                    EXPECT_TRUE(watch::applyCells(shown, f->payload));
                } else {
                    EXPECT_EQ(watch::readKey(f->payload), extendedKey(scan::F10));
                }
            }
        }
        EXPECT_EQ(types, (std::vector<watch::Frame>{watch::Frame::Picture, watch::Frame::Cells, watch::Frame::Key}));
        EXPECT_TRUE(samePicture(shown, after)) << "pieces of " << piece;
        EXPECT_EQ(reader.pending(), 0u);
    }
    EXPECT_FALSE(watch::cellsPayload(after, after)) << "nothing changed, nothing to send";

    const std::string good = *watch::cellsPayload(before, after);
    const struct {
        const char* what;
        std::string payload;
    } damaged[] = {
        {"cut short", good.substr(0, good.size() - 1)},
        {"a run past the row's end", good.substr(0, 3) + std::string("\x03\x50\x02", 3) + "ab" + "cd"},
        {"row 0", good.substr(0, 3) + std::string("\x00\x01\x01", 3) + "ab"},
        {"no cursor", ""},
    };
    for (const auto& d : damaged) {
        VideoMemory shown = before;
        EXPECT_FALSE(watch::applyCells(shown, d.payload)) << d.what;
        EXPECT_TRUE(samePicture(shown, before)) << d.what;
    }
    EXPECT_FALSE(watch::applyPicture(before, watch::picturePayload(after).substr(1)));
    EXPECT_FALSE(watch::readStatus("\x01"));
}

TEST(WatchProtocol, SocketNamesAreTheNodesNumbers)
{
    EXPECT_EQ(watch::socketName(12), "node12.sock");
    EXPECT_EQ(watch::nodeOfSocketName("node12.sock"), 12);
    EXPECT_EQ(watch::nodeOfSocketName("node0.sock"), 0);
    for (const char* other : {"node.sock", "node012.sock", "node1.sock.tmp", "nodeX.sock", "node99999999.sock", "1.sock"})
        EXPECT_FALSE(watch::nodeOfSocketName(other)) << other;
}

}  // namespace
}  // namespace hw
