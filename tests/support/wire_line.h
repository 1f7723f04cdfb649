// A line whose far end is two strings the test reads and writes: what comes to the door
// and what the door sent. An answering peer, when given, answers each send at once, as
// a client's bytes that are already on their way would.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

#include "platform/line.h"

namespace hw::test {

struct Wire {
    std::string toDoor, fromDoor;
    bool hungUp = false;
};

class WireLine final : public Line {
public:
    using Peer = std::function<std::string(std::string_view fromDoor)>;
    explicit WireLine(Wire& w, Peer peer = {}) : w_(w), peer_(std::move(peer)) {}
    std::size_t receive(char* into, std::size_t size) override
    {
        const std::size_t n = std::min(size, w_.toDoor.size());
        w_.toDoor.copy(into, n);
        w_.toDoor.erase(0, n);
        return n;
    }
    void send(std::string_view b) override
    {
        w_.fromDoor.append(b);
        if (peer_) w_.toDoor += peer_(b);
    }
    void flush(int) override {}
    std::size_t pending() const override { return 0; }
    ModemLines modemLines() override
    {
        ModemLines m;
        m.dcd = !w_.hungUp;
        return m;
    }

private:
    Wire& w_;
    Peer peer_;
};

// Everything the line gives now, read in pieces of `chunk`.
inline std::string readAll(Line& l, std::size_t chunk = 64)
{
    std::string got(chunk, '\0');
    std::string all;
    for (std::size_t n; (n = l.receive(got.data(), got.size())) > 0;) all.append(got, 0, n);
    return all;
}

}  // namespace hw::test
