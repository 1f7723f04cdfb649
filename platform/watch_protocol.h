// What a door and its watchers say to each other on the door's console socket: frames
// of a type byte, a 16-bit little-endian length and that many bytes.
//
// The door speaks first once it has let the peer in: Hello (the magic, the version and
// the node) or Refused (a line of text, and the connection closes). The watcher answers
// Hello (the magic, the version and what it wants: the list's status alone, or the
// whole console). An attached watcher then gets the whole Picture, the Status, and from
// then on Cells (the runs of cells that changed and the cursor), Status when the call's
// state changes, and Bell; it sends Key (a PC key: character and scan code) and Detach.
// A frame of a type a peer does not know is skipped, so a later version may add some.
//
// Nothing in a frame is ever written to a terminal as it stands: the picture is cells,
// drawn by the watcher's own renderer, and the texts of the status are shown as cells too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/pc_keys.h"
#include "platform/video.h"

namespace hw::watch {

inline constexpr std::string_view kMagic = "HWW";
inline constexpr std::uint8_t kVersion = 1;
inline constexpr std::size_t kMostPayload = 0xFFFF;

enum class Frame : std::uint8_t {
    Hello = 'H',
    Refused = 'R',
    Picture = 'P',
    Cells = 'C',
    Status = 'S',
    Bell = 'B',
    Key = 'K',
    Detach = 'X',
};

// What a watcher asks for.
enum class Want : std::uint8_t {
    Status = 1,  // the node's status for the list, nothing of the screen
    Console = 2, // the picture, its changes and the status; its keys act
};

// The call on a node as the list shows it.
struct NodeStatus {
    int node = 0;
    std::string caller;
    int minutesUsed = 0;
    int minutesLeft = 0;
    std::string screen;      // what the caller is doing ("Main Menu", "Send Private Mail")
    bool chat = false;       // the sysop is chatting with the caller
    int page = 0;            // 0 no page; 1 the caller pages, with the bell; 2 silently
    std::string pageReason;  // as the caller typed it
    bool ended = false;      // the call is over; the picture is its last
    bool operator==(const NodeStatus&) const = default;
};

// The socket of a node in the watch folder: "node1.sock".
std::string socketName(int node);
// The node a socket's name stands for, if it is one.
std::optional<int> nodeOfSocketName(std::string_view name);

// Appends one frame.
void putFrame(std::string& out, Frame type, std::string_view payload);

std::string doorHello(int node);
std::string watcherHello(Want want);
std::string keyPayload(PcKey key);
std::string statusPayload(const NodeStatus& s);
// The whole picture: the cursor (row, column, shown) and every cell, row by row.
std::string picturePayload(const VideoMemory& v);
// The cells of `now` that differ from `before`, as runs within a row, and the cursor;
// nothing when the two show the same.
std::optional<std::string> cellsPayload(const VideoMemory& before, const VideoMemory& now);

// Payload readers; nothing (or false) when the payload is not one of its kind.
struct Hello {
    std::uint8_t version = 0;
    int value = 0;  // the node (from a door) or the Want (from a watcher)
};
std::optional<Hello> readHello(std::string_view payload);
std::optional<PcKey> readKey(std::string_view payload);
std::optional<NodeStatus> readStatus(std::string_view payload);
bool applyPicture(VideoMemory& v, std::string_view payload);
bool applyCells(VideoMemory& v, std::string_view payload);

// Cuts frames out of a byte stream that arrives in pieces.
class FrameReader {
public:
    struct Got {
        Frame type;
        std::string payload;
    };
    void feed(std::string_view bytes) { buffer_.append(bytes); }
    // The next whole frame, if one is there.
    std::optional<Got> next();
    // Bytes of a frame not yet complete.
    std::size_t pending() const { return buffer_.size() - at_; }

private:
    std::string buffer_;
    std::size_t at_ = 0;
};

}  // namespace hw::watch
