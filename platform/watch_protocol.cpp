/*
 * Turns the console's state into payloads and back, and wraps payloads in frames or cuts them out
 * of a byte stream. Nothing in a payload names its fields, so each writer and its reader must keep
 * the same order and widths. The readers go through Reader, which remembers a read past the end,
 * so a run of fields can be read first and checked once. The two apply functions work on a copy of
 * the screen and put it in place only when the whole payload was good.
 */
#include "platform/watch_protocol.h"

#include <algorithm>

namespace hw::watch {

namespace {

void putByte(std::string& out, int b) { out.push_back(static_cast<char>(static_cast<std::uint8_t>(b))); }

void put16(std::string& out, int v)
{
    // Low byte first: 300 (0x012C) goes out as 2C 01. A negative number keeps its low 16 bits, so
    // -1 goes out as FF FF, which s16() reads back as -1.
    const auto u = static_cast<std::uint16_t>(v);
    putByte(out, u & 0xFF);
    putByte(out, u >> 8);
}

// A text of at most 255 bytes, after its length.
void putText(std::string& out, std::string_view text)
{
    text = text.substr(0, 255);
    putByte(out, static_cast<int>(text.size()));
    out.append(text);
}

// Reads a payload front to back; any read past its end marks it bad.
class Reader {
public:
    explicit Reader(std::string_view p) : p_(p) {}
    int byte()
    {
        if (p_.empty()) {
            // The 0 is only a filler; callers must ask ok() before they use what they read.
            bad_ = true;
            return 0;
        }
        const int b = static_cast<std::uint8_t>(p_.front());
        p_.remove_prefix(1);
        return b;
    }
    int u16()
    {
        // Read in a statement of its own: the two sides of | have no fixed order, and the low byte
        // must come off first.
        const int lo = byte();
        return lo | (byte() << 8);
    }
    int s16() { return static_cast<std::int16_t>(static_cast<std::uint16_t>(u16())); }
    std::string text()
    {
        const std::size_t n = static_cast<std::size_t>(byte());
        return std::string(bytes(n));
    }
    std::string_view bytes(std::size_t n)
    {
        if (p_.size() < n) {
            bad_ = true;
            // Dropping the rest makes later reads come up empty too, rather than pick up bytes
            // from the middle of a field.
            p_ = {};
            return {};
        }
        const std::string_view b = p_.substr(0, n);
        p_.remove_prefix(n);
        return b;
    }
    bool ok() const { return !bad_; }
    bool done() const { return p_.empty(); }

private:
    std::string_view p_;
    bool bad_ = false;
};

void putCursor(std::string& out, const VideoMemory& v)
{
    putByte(out, v.cursorRow());
    putByte(out, v.cursorCol());
    putByte(out, v.cursorVisible() ? 1 : 0);
}

bool readCursor(Reader& r, VideoMemory& v)
{
    const int row = r.byte(), col = r.byte(), shown = r.byte();
    // Rows and columns count from 1. The checks come before the first change, so a bad cursor
    // leaves `v` as it was.
    if (!r.ok() || row < 1 || row > kScreenRows || col < 1 || col > kScreenCols || shown > 1) return false;
    v.setCursor(row, col);
    v.setCursorVisible(shown == 1);
    return true;
}

std::string hello(int value)
{
    // Both sides greet in this one shape; only the meaning of `value` differs.
    std::string p(kMagic);
    putByte(p, kVersion);
    put16(p, value);
    return p;
}

}  // namespace

std::string socketName(int node) { return "node" + std::to_string(node) + ".sock"; }

std::optional<int> nodeOfSocketName(std::string_view name)
{
    constexpr std::string_view head = "node", tail = ".sock";
    // The <= asks for at least one character between head and tail, so "node.sock" is no node's
    // name.
    if (name.size() <= head.size() + tail.size() || name.substr(0, head.size()) != head ||
        name.substr(name.size() - tail.size()) != tail)
        return std::nullopt;
    const std::string_view digits = name.substr(head.size(), name.size() - head.size() - tail.size());
    // Five digits keep `n` at 99999 at most, so the sum below cannot overflow.
    if (digits.size() > 5) return std::nullopt;
    int n = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    // The number must fit the 16 bits it travels in and be spelled as socketName() spells it:
    // "node01.sock" yields 1, whose text "1" is not "01".
    if (n > 0xFFFF || std::to_string(n) != digits) return std::nullopt;
    return n;
}

void putFrame(std::string& out, Frame type, std::string_view payload)
{
    // Cut to what the 16-bit length can say; a longer payload would put the peer out of step with
    // the frames after it.
    payload = payload.substr(0, kMostPayload);
    putByte(out, static_cast<int>(type));
    put16(out, static_cast<int>(payload.size()));
    out.append(payload);
}

std::string doorHello(int node) { return hello(node); }
std::string watcherHello(Want want) { return hello(static_cast<int>(want)); }

std::string keyPayload(PcKey key)
{
    std::string p;
    putByte(p, key.ch);
    putByte(p, key.scan);
    return p;
}

std::string statusPayload(const NodeStatus& s)
{
    std::string p;
    put16(p, s.node);
    put16(p, s.minutesUsed);
    put16(p, s.minutesLeft);
    // Bit 0 is chat and bit 1 is ended, so an ended call with chat on gives 3.
    putByte(p, (s.chat ? 1 : 0) | (s.ended ? 2 : 0));
    putByte(p, s.page);
    putText(p, s.caller);
    putText(p, s.screen);
    putText(p, s.pageReason);
    return p;
}

std::string picturePayload(const VideoMemory& v)
{
    std::string p;
    p.reserve(3 + 2 * kScreenRows * kScreenCols);
    putCursor(p, v);
    for (int r = 1; r <= kScreenRows; ++r)
        for (int c = 1; c <= kScreenCols; ++c) {
            const Cell cell = v.cell(r, c);
            putByte(p, cell.ch);
            putByte(p, cell.attr);
        }
    return p;
}

std::optional<std::string> cellsPayload(const VideoMemory& before, const VideoMemory& now)
{
    std::string p;
    putCursor(p, now);
    // A cursor that moved or was shown or hidden is a change by itself; the payload is then its
    // three bytes alone.
    bool changed = now.cursorRow() != before.cursorRow() || now.cursorCol() != before.cursorCol() ||
                   now.cursorVisible() != before.cursorVisible();
    for (int r = 1; r <= kScreenRows; ++r) {
        int c = 1;
        while (c <= kScreenCols) {
            if (now.cell(r, c) == before.cell(r, c)) {
                ++c;
                continue;
            }
            // A run goes on over one equal cell: its two bytes cost less than the
            // three of a new run's head.
            int end = c + 1, lastDiff = c;
            // With changes at columns 5, 7 and 10, the run from 5 passes the equal 6 and takes in
            // 7, then stops at 10, as 10 - 7 is more than 2. It is sent with count 3 (5 to 7), and
            // the scan goes on at 8 and opens a new run at 10.
            while (end <= kScreenCols && end - lastDiff <= 2) {
                if (now.cell(r, end) != before.cell(r, end)) lastDiff = end;
                ++end;
            }
            const int count = lastDiff - c + 1;
            putByte(p, r);
            putByte(p, c);
            putByte(p, count);
            for (int i = 0; i < count; ++i) {
                const Cell cell = now.cell(r, c + i);
                putByte(p, cell.ch);
                putByte(p, cell.attr);
            }
            changed = true;
            c = lastDiff + 1;
        }
    }
    if (!changed) return std::nullopt;
    return p;
}

std::optional<Hello> readHello(std::string_view payload)
{
    Reader r(payload);
    if (r.bytes(kMagic.size()) != kMagic) return std::nullopt;
    Hello h;
    h.version = static_cast<std::uint8_t>(r.byte());
    h.value = r.u16();
    // The version is left for the caller to compare, and bytes after the value are let through,
    // where readKey() wants exactly its two.
    if (!r.ok()) return std::nullopt;
    return h;
}

std::optional<PcKey> readKey(std::string_view payload)
{
    Reader r(payload);
    PcKey k;
    k.ch = static_cast<std::uint8_t>(r.byte());
    k.scan = static_cast<std::uint8_t>(r.byte());
    if (!r.ok() || !r.done()) return std::nullopt;
    return k;
}

std::optional<NodeStatus> readStatus(std::string_view payload)
{
    Reader r(payload);
    NodeStatus s;
    s.node = r.u16();
    // The minutes are read as signed, so a count below zero survives the trip; the node is
    // unsigned.
    s.minutesUsed = r.s16();
    s.minutesLeft = r.s16();
    const int flags = r.byte();
    s.chat = (flags & 1) != 0;
    s.ended = (flags & 2) != 0;
    s.page = r.byte();
    s.caller = r.text();
    s.screen = r.text();
    s.pageReason = r.text();
    if (!r.ok()) return std::nullopt;
    return s;
}

bool applyPicture(VideoMemory& v, std::string_view payload)
{
    // The exact size is checked first, so the reads of the cells below cannot run past the end.
    if (payload.size() != 3 + 2u * kScreenRows * kScreenCols) return false;
    Reader r(payload);
    VideoMemory next = v;
    if (!readCursor(r, next)) return false;
    for (int row = 1; row <= kScreenRows; ++row)
        for (int c = 1; c <= kScreenCols; ++c) {
            const auto ch = static_cast<std::uint8_t>(r.byte());
            next.setCell(row, c, Cell{ch, static_cast<std::uint8_t>(r.byte())});
        }
    v = next;
    return true;
}

bool applyCells(VideoMemory& v, std::string_view payload)
{
    Reader r(payload);
    VideoMemory next = v;
    if (!readCursor(r, next)) return false;
    while (!r.done()) {
        const int row = r.byte(), col = r.byte(), count = r.byte();
        // The run must end within its row: column 3 with count 4 ends at 6. A count of 0 is
        // refused as well.
        if (!r.ok() || row < 1 || row > kScreenRows || col < 1 || count < 1 || col + count - 1 > kScreenCols)
            return false;
        const std::string_view cells = r.bytes(2 * static_cast<std::size_t>(count));
        if (!r.ok()) return false;
        for (int i = 0; i < count; ++i)
            next.setCell(row, col + i,
                         Cell{static_cast<std::uint8_t>(cells[2 * i]), static_cast<std::uint8_t>(cells[2 * i + 1])});
    }
    v = next;
    return true;
}

std::optional<FrameReader::Got> FrameReader::next()
{
    // Type and length take three bytes; until they and the whole payload are here, nothing is
    // consumed and a later call starts again from the same place.
    if (buffer_.size() - at_ < 3) return std::nullopt;
    const auto* b = reinterpret_cast<const std::uint8_t*>(buffer_.data() + at_);
    const std::size_t length = b[1] | (static_cast<std::size_t>(b[2]) << 8);
    if (buffer_.size() - at_ < 3 + length) return std::nullopt;
    // The payload is a copy, so the buffer can be cleared or shifted below without touching it.
    Got g{static_cast<Frame>(b[0]), buffer_.substr(at_ + 3, length)};
    at_ += 3 + length;
    // What was taken goes once it is most of the buffer, so the buffer stays small.
    if (at_ == buffer_.size()) {
        buffer_.clear();
        at_ = 0;
    } else if (at_ > 4096 && at_ * 2 > buffer_.size()) {
        buffer_.erase(0, at_);
        at_ = 0;
    }
    return g;
}

}  // namespace hw::watch
