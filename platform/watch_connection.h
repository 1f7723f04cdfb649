// One end of a console-watching connection: frames go out through a buffer that the
// peer may be slow to take, frames come in as they arrive. Nothing here waits.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/watch_protocol.h"

namespace hw {

class WatchConnection {
public:
    explicit WatchConnection(FileHandle fd) : fd_(std::move(fd)) {}

    int fd() const { return fd_.get(); }
    bool gone() const { return gone_; }

    void send(watch::Frame type, std::string_view payload) { watch::putFrame(out_, type, payload); }
    // Frames made once for several connections.
    void sendEncoded(std::string_view frames) { out_.append(frames); }
    // Writes what the socket takes now; false once the peer is gone.
    bool writeOut();
    std::size_t unsent() const { return out_.size() - outAt_; }

    // Reads what has come; false once the peer is gone.
    bool readIn();
    std::optional<watch::FrameReader::Got> next() { return in_.next(); }
    // Bytes read of a frame not yet complete.
    std::size_t partial() const { return in_.pending(); }
    void drop() { gone_ = true; }

private:
    FileHandle fd_;
    std::string out_;
    std::size_t outAt_ = 0;
    watch::FrameReader in_;
    bool gone_ = false;
};

}  // namespace hw
