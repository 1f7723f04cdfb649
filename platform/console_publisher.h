// The door's console served on a Unix socket, so that a sysop can watch a node that
// the BBS started with no terminal (or with one nobody sits at): `heartwynder --watch`
// connects, is sent the whole picture and from then on what changes, and its keys
// come out here for the console to hand to the door as the keyboard's would be.
//
// A watcher never slows or blocks the call. The picture goes out as differences of
// cells, at most one frame every kFrameMs; what a watcher has not taken waits in a
// buffer, and a watcher that lets more than kMostUnsent wait is dropped. Nothing
// waits here: every write is one the socket takes at once.
//
// With no watcher connected, the publisher's only cost is its socket in the door's
// wait: nothing wakes the door that did not wake it before.
//
// Only the user the door runs as, and root, may watch: the socket file has the data
// files' mode, and each peer's user is checked as the kernel saw it connect; anyone
// else gets one line of refusal and nothing of the screen.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/pc_keys.h"
#include "platform/video.h"
#include "platform/watch_connection.h"
#include "platform/watch_protocol.h"

namespace hw {

class ConsolePublisher {
public:
    static constexpr std::int64_t kFrameMs = 40;
    static constexpr std::size_t kMostUnsent = 256 * 1024;
    static constexpr std::size_t kMostWatchers = 16;
    // A connection that has not said what it wants by then is let go.
    static constexpr std::int64_t kHelloWithinMs = 5000;
    // The watchers' keys not yet taken, as the PC's keyboard buffer held them.
    static constexpr std::size_t kMostKeys = 32;
    // While the door works, the watchers' sockets are looked at this often at most.
    static constexpr std::int64_t kLookIntervalMs = 2;
    // How long the end of the call waits for watchers to take its last picture.
    static constexpr int kGoodbyeMs = 300;

    // `folder` holds one socket per node, made with `fileMode` (less the umask).
    ConsolePublisher(Clock& clock, std::string folder, unsigned fileMode);
    ~ConsolePublisher();
    ConsolePublisher(const ConsolePublisher&) = delete;
    ConsolePublisher& operator=(const ConsolePublisher&) = delete;

    // Serves the console as this node; empty on success, else why it cannot (the call
    // goes on unwatched).
    std::string open(int node);
    bool serving() const { return static_cast<bool>(listen_); }
    // open() was tried and failed.
    bool failed() const { return failed_; }
    const std::string& socketPath() const { return path_; }
    // Readable when the publisher has something to do: a watcher connecting, keys, a
    // slow watcher's socket taking more, a frame held back by the rate coming due.
    int inputFd() const { return epoll_.get(); }

    // What the list shows of the call; asked only while watchers are connected.
    void setStatusSource(std::function<watch::NodeStatus()> source);
    // The source goes away: its last answer stands for the rest of the call.
    void dropStatusSource();
    // Keys no watcher may give (those that need the door's own terminal).
    void refuseKey(PcKey key) { refused_.push_back(key); }

    // Takes new watchers and what they sent, and brings them up to date with `picture`
    // when a frame is due.
    void serve(const VideoMemory& picture);
    std::optional<PcKey> peekKey();
    bool hasKey() const { return !keys_.empty(); }
    // Whether peekKey() now may find a key: one is waiting, or a look at the watchers'
    // sockets is due.
    bool keysMayCome() const;
    PcKey readKey();
    // The next look at the watchers' sockets must not be put off.
    void inputMayBeWaiting() { lookNow_ = true; }
    void bell();

    // The call is over: the last picture and a status saying so go out, the watchers
    // get a moment to take them, and the socket is removed.
    void close(const VideoMemory& picture);

    // Connections that said what they want (for tests and the benchmarks' checks).
    std::size_t watchers() const;

private:
    struct Watcher;
    void acceptWatchers();
    void readFrom(Watcher& w);
    void look();
    void start(Watcher& w, const VideoMemory& picture);
    void pullStatus(bool now);
    void sendPicture(const VideoMemory& picture, bool force);
    void writeAll();
    void watchWrites(Watcher& w);
    void dropGone();
    void armTimer(std::int64_t ms);
    void clearTimer();
    bool anyAttached() const;

    Clock& clock_;
    std::string folder_;
    unsigned fileMode_;
    std::string path_;
    int node_ = 0;
    bool failed_ = false;
    FileHandle listen_, epoll_, timer_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::vector<std::unique_ptr<Watcher>> watchers_;

    VideoMemory shown_;  // what every attached watcher has been sent
    std::int64_t lastFrameMs_ = 0;
    bool timerArmed_ = false;
    std::function<watch::NodeStatus()> source_;
    watch::NodeStatus status_;
    std::int64_t lastPullMs_ = 0;
    std::deque<PcKey> keys_;
    std::vector<PcKey> refused_;
    bool lookNow_ = true;
    std::int64_t lastLookMs_ = 0;
    static constexpr int kAsksPerLook = 32;
    int asksSinceLook_ = 0;
};

}  // namespace hw
