/*
 * Keeps the watcher's copy of a door's console up to date. pump() reads what has come, hands each
 * whole frame to take() and then writes what is queued; take() folds frames into the picture, the
 * status and the bell count. Order matters: a second or unreadable Hello drops the link, keys are
 * ignored before the first one, and Cells count only after a Picture. nodeSockets() stands apart
 * and lists the sockets one can connect to.
 */
#include "platform/watch_client.h"

#include <algorithm>
#include <filesystem>

#include "platform/unix_socket.h"

namespace hw {

using watch::Frame;

std::unique_ptr<WatchClient> WatchClient::connect(const std::string& path, watch::Want want, int& error)
{
    Connection c = connectTo(path);
    error = c.error;
    if (!c.fd) return nullptr;
    return std::make_unique<WatchClient>(WatchConnection(std::move(c.fd)), want);
}

bool WatchClient::pump()
{
    // The result is left aside: frames that arrived before the peer closed, such as the line of a
    // Refused, are still taken before pump() returns false.
    link_.readIn();
    while (auto f = link_.next()) take(*f);
    // After the frames, so that a Hello answered in take() goes out in the same pump().
    link_.writeOut();
    return !link_.gone();
}

void WatchClient::take(const watch::FrameReader::Got& f)
{
    switch (f.type) {
    case Frame::Hello: {
        const auto hello = watch::readHello(f.payload);
        if (greeted_ || !hello) {
            link_.drop();
            return;
        }
        if (hello->version != watch::kVersion) {
            refusal_ = "The door speaks version " + std::to_string(hello->version) + " of the watchers' protocol, "
                       "this program version " + std::to_string(watch::kVersion) + ": run the same heartwynder as the door.";
            link_.drop();
            return;
        }
        greeted_ = true;
        node_ = hello->value;
        link_.send(Frame::Hello, watch::watcherHello(want_));
        return;
    }
    case Frame::Refused:
        refusal_ = f.payload;
        link_.drop();
        return;
    case Frame::Picture:
        if (watch::applyPicture(picture_, f.payload)) hasPicture_ = true;
        else link_.drop();
        return;
    case Frame::Cells:
        // Cells hold differences only, so after one that fails, the later ones would build on a
        // wrong picture.
        if (!hasPicture_ || !watch::applyCells(picture_, f.payload)) link_.drop();
        return;
    case Frame::Status:
        // An unreadable status leaves the old one standing and the link up; each status is
        // complete in itself.
        if (auto s = watch::readStatus(f.payload)) {
            status_ = std::move(*s);
            hasStatus_ = true;
        }
        return;
    case Frame::Bell:
        ++bells_;
        return;
    default:
        return;  // a frame of a later version
    }
}

void WatchClient::sendKey(PcKey key)
{
    if (!greeted_ || link_.gone()) return;
    link_.send(Frame::Key, watch::keyPayload(key));
}

void WatchClient::detach()
{
    if (greeted_ && !link_.gone()) {
        link_.send(Frame::Detach, {});
        // Must come before drop(): writeOut() sends nothing once the connection is marked gone.
        link_.writeOut();
    }
    link_.drop();
}

std::vector<std::pair<int, std::string>> nodeSockets(const std::string& folder)
{
    std::vector<std::pair<int, std::string>> out;
    std::error_code ec;
    // A folder that cannot be opened gives an empty list, not an exception.
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        if (!e.is_socket(ec)) continue;
        if (const auto node = watch::nodeOfSocketName(e.path().filename().string()))
            out.emplace_back(*node, e.path().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace hw
