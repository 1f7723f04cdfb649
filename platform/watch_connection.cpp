/*
 * Moves bytes between the socket and the two buffers until the socket takes or gives no more. A
 * negative result marks the connection gone for good, and from then on neither method touches the
 * socket.
 */
#include "platform/watch_connection.h"

#include "platform/unix_socket.h"

namespace hw {

bool WatchConnection::writeOut()
{
    while (!gone_ && outAt_ < out_.size()) {
        const long n = sendSome(fd_.get(), out_.data() + outAt_, out_.size() - outAt_);
        if (n < 0) gone_ = true;
        if (n <= 0) break;
        outAt_ += static_cast<std::size_t>(n);
    }
    if (outAt_ == out_.size()) {
        out_.clear();
        outAt_ = 0;
    } else if (outAt_ > 65536) {
        // Cut only past 64 KiB of sent bytes, so a slow peer does not cost a move of the rest at
        // each write.
        out_.erase(0, outAt_);
        outAt_ = 0;
    }
    return !gone_;
}

bool WatchConnection::readIn()
{
    char buf[8192];
    while (!gone_) {
        const long n = receiveSome(fd_.get(), buf, sizeof buf);
        if (n < 0) gone_ = true;
        if (n <= 0) break;
        in_.feed(std::string_view(buf, static_cast<std::size_t>(n)));
    }
    return !gone_;
}

}  // namespace hw
