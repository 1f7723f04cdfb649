// The watcher's end of a door's console socket: what the door has sent so far (its
// node, the picture, the call's status, the bells) and the keys that go back.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/pc_keys.h"
#include "platform/video.h"
#include "platform/watch_connection.h"
#include "platform/watch_protocol.h"

namespace hw {

class WatchClient {
public:
    // Connects to a node's socket; nothing, with the errno of the connect in `error`
    // (see Connection), when it cannot.
    static std::unique_ptr<WatchClient> connect(const std::string& path, watch::Want want, int& error);
    explicit WatchClient(WatchConnection link, watch::Want want) : link_(std::move(link)), want_(want) {}

    int fd() const { return link_.fd(); }
    // Takes in what the door sent and sends what is waiting; false once the connection
    // is over (the door ended or refused, or the connection broke).
    bool pump();
    bool open() const { return !link_.gone(); }

    bool greeted() const { return greeted_; }
    int node() const { return node_; }
    // The door's one line when it would not let this watcher in; or why this watcher
    // could not talk to it (another version).
    const std::string& refusal() const { return refusal_; }
    bool hasPicture() const { return hasPicture_; }
    const VideoMemory& picture() const { return picture_; }
    bool hasStatus() const { return hasStatus_; }
    const watch::NodeStatus& status() const { return status_; }
    // Bells the door rang since the last call.
    int takeBells() { return std::exchange(bells_, 0); }

    // Keys go out together at the next pump() (or flush()), as a burst typed at once.
    void sendKey(PcKey key);
    void flush() { link_.writeOut(); }
    // Says goodbye; the connection is over.
    void detach();

private:
    void take(const watch::FrameReader::Got& f);

    WatchConnection link_;
    watch::Want want_;
    bool greeted_ = false;
    int node_ = -1;
    std::string refusal_;
    bool hasPicture_ = false;
    VideoMemory picture_;
    bool hasStatus_ = false;
    watch::NodeStatus status_;
    int bells_ = 0;
};

// The nodes that have a socket in the folder, and the socket's path, by node number.
std::vector<std::pair<int, std::string>> nodeSockets(const std::string& folder);

}  // namespace hw
