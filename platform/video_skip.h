// What of a long stretch of text can still show. In a stretch made only of glyphs, CR,
// LF, BS, TAB and colours (SGR), a row of the window that scrolls out of it before the
// stretch ends is gone: once the window has scrolled as many times as it has rows, all
// it showed before is gone too. So the teletype need only draw from the point after
// which the window still scrolls that many times, with the cursor and the colours the
// stretch had there; what comes before it may be passed over unseen.
//
// The scan follows the cursor, not the cells, and stops at anything else (a cursor
// move, an erase, BEL, a lone ESC, a sequence left open, a glyph that would land
// outside the window): from there on the teletype must interpret every byte.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace hw {

// Bytes the console shows as their glyphs, with nothing else to do: all but the
// controls it acts on. A table, since long screens are looked at byte by byte here.
inline constexpr std::array<bool, 256> kShownAsGlyph = [] {
    std::array<bool, 256> t{};
    t.fill(true);
    for (const int control : {7, 8, 9, 10, 13, 27}) t[static_cast<std::size_t>(control)] = false;
    return t;
}();
constexpr bool shownAsGlyph(char c) { return kShownAsGlyph[static_cast<unsigned char>(c)]; }

// Where the run of glyphs that starts at `from` ends. Every control the console acts on
// is below 32, so eight bytes at a time are looked at: the first byte below 32 among
// them is found at once (the lowest one the subtraction flags is a true one).
inline std::size_t glyphRunEnd(const char* data, std::size_t from, std::size_t n)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
    std::size_t end = from;
    while (end + 8 <= n) {
        std::uint64_t x;
        std::memcpy(&x, data + end, 8);
        const std::uint64_t below32 = (x - 32 * kOnes) & ~x & kHighs;
        if (below32 == 0) {
            end += 8;
            continue;
        }
        static_assert(std::endian::native == std::endian::little, "the byte order the flags are read in");
        const std::size_t at = end + static_cast<std::size_t>(std::countr_zero(below32) >> 3);
        if (!shownAsGlyph(data[at])) return at;
        end = at + 1;
    }
    while (end < n && shownAsGlyph(data[end])) ++end;
    return end;
}

// The teletype's parameters of a sequence beyond this many bytes are dropped; the fast
// paths take only sequences within it.
inline constexpr std::size_t kMaxSequenceParameters = 64;

// Where the digits and semicolons from `from` on end, `n` at the most; eight bytes at a
// time, each byte tested on its own (no borrow runs from one into the next).
inline std::size_t numbersEnd(const char* data, std::size_t from, std::size_t n)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080, kLows = ~kHighs;
    while (from + 8 <= n) {
        std::uint64_t x;
        std::memcpy(&x, data + from, 8);
        // '0'-'9' become 0-9 and ';' 11; every byte outside '0'-'?' becomes 16 or more.
        const std::uint64_t y = x ^ (0x30 * kOnes);
        const std::uint64_t atLeast10 = (((y & kLows) + (0x80 - 10) * kOnes) | y) & kHighs;
        const std::uint64_t z = y ^ (11 * kOnes);
        const std::uint64_t semicolon = ~(((z & kLows) + kLows) | z) & kHighs;
        const std::uint64_t other = atLeast10 & ~semicolon;
        if (other != 0) return from + static_cast<std::size_t>(std::countr_zero(other) >> 3);
        from += 8;
    }
    while (from < n && ((data[from] >= '0' && data[from] <= '9') || data[from] == ';')) ++from;
    return from;
}

// Where the colour sequence (ESC [ digits and semicolons m) at `at` ends, just past
// its 'm'; 0 when the bytes there are not a whole one within the bound.
inline std::size_t colourSequenceEnd(std::string_view bytes, std::size_t at)
{
    if (at + 1 >= bytes.size() || bytes[at] != 27 || bytes[at + 1] != '[') return 0;
    const std::size_t first = at + 2, last = std::min(bytes.size(), first + kMaxSequenceParameters + 1);
    const std::size_t end = numbersEnd(bytes.data(), first, last);
    return end < last && bytes[end] == 'm' ? end + 1 : 0;
}

struct TextWindow {
    int top = 1, bottom = 25;
    bool hold = false;  // as Teletype::setHoldToWindow
};

struct TextSkip {
    // The scan followed bytes [0, end); `end` is where interpretation must run in full.
    std::size_t end = 0;
    // Drawing may start at `from` (0: nothing can be passed over), with the cursor at
    // (row, col) ...
    std::size_t from = 0;
    int row = 1, col = 1;
    // ... and the colours of the sequences in [coloursFrom, from) applied on top of those
    // in force at the start; when `coloursReset`, the first of them resets all colours.
    std::size_t coloursFrom = 0;
    bool coloursReset = false;
};

// Scans `bytes` as the teletype would write them from the cursor at (row, col), the
// teletype between sequences.
TextSkip findTextSkip(std::string_view bytes, int row, int col, TextWindow window);

}  // namespace hw
