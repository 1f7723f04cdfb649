// Arbitrary bytes from the sysop's terminal, arriving in pieces at times the input picks,
// through the key decoder: every key it gives is a key (a character or a scan code), no
// more keys come out than bytes went in, nothing is left waiting after a flush, and
// without an ESC the times change nothing: the same bytes all at one moment give the same
// keys (a UTF-8 character split over two reads, say). The input is pieces: a byte h, then
// h & 15 bytes that arrive (h >> 4) * 5 ms after the piece before.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/key_decoder.h"
#include "tests/fuzz/fuzz_door.h"

namespace {

using hw::fuzz::require;

struct Piece {
    std::int64_t at;
    std::string_view bytes;
};

std::vector<hw::PcKey> drain(hw::KeyDecoder& d)
{
    std::vector<hw::PcKey> keys;
    while (auto k = d.next()) keys.push_back(*k);
    return keys;
}

// Feeds the pieces as a console would: the decoder's deadline is kept before each piece.
std::vector<hw::PcKey> decode(const std::vector<Piece>& pieces)
{
    hw::KeyDecoder d;
    std::vector<hw::PcKey> keys;
    for (const Piece& p : pieces) {
        if (auto due = d.deadline(); due && *due <= p.at) d.tick(*due);
        d.tick(p.at);
        d.feed(p.bytes, p.at);
        for (const hw::PcKey& k : drain(d)) keys.push_back(k);
    }
    d.flush();
    require(!d.deadline());
    for (const hw::PcKey& k : drain(d)) keys.push_back(k);
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<Piece> timed, together;
    std::int64_t at = 0;
    std::size_t total = 0;
    bool escape = false;
    for (std::size_t i = 0; i < size;) {
        const std::uint8_t h = data[i++];
        const std::size_t n = std::min<std::size_t>(h & 15, size - i);
        at += (h >> 4) * 5;
        const std::string_view bytes(reinterpret_cast<const char*>(data + i), n);
        timed.push_back({at, bytes});
        together.push_back({0, bytes});
        escape = escape || bytes.find('\x1b') != std::string_view::npos;
        total += n;
        i += n;
    }
    const std::vector<hw::PcKey> keys = decode(timed);
    for (const hw::PcKey& k : keys) require(k.ch != 0 || k.scan != 0);
    require(keys.size() <= total);
    if (!escape) require(keys == decode(together));
    return 0;
}
