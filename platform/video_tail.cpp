#include "platform/video_tail.h"

#include <string.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/video.h"

namespace hw {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

// Tails of up to this many times the window's lines are tried, doubling from a little
// more than one window: past that, a scan from the start costs about as much.
constexpr std::size_t kMostTailWindows = 8;
// How far before the tail the last reset of the colours may lie.
constexpr std::size_t kMostColoursBack = 64 * 1024;

// A byte that may end a sequence that saves the cursor (ESC [ s): an 's' after the '['
// or after a parameter byte (all of which are 0x30-0x3F).
constexpr bool maySave(unsigned char before, unsigned char c)
{
    return c == 's' && ((before & 0xF0) == 0x30 || before == '[');
}

// Whether bytes [0, n) may ring the bell or save the cursor position: what a stretch
// passed over unread must not do. Thirty-two bytes are looked at at once, each beside
// the one before it, four times thirty-two before the matches are looked at; a match
// is a maybe, and none is missed. Every byte of a long screen passes here once, so the
// hosts that have the wider vector instructions get a copy that uses them.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define HW_WIDER_VECTOR_COPY __attribute__((target_clones("avx2", "default")))
#else
#define HW_WIDER_VECTOR_COPY
#endif
HW_WIDER_VECTOR_COPY bool mayRingOrSave(const char* data, std::size_t n)
{
    using Bytes = unsigned char __attribute__((vector_size(32)));
    constexpr std::size_t kStep = 4 * sizeof(Bytes);
    if (n == 0) return false;
    if (data[0] == 7) return true;
    std::size_t i = 1;
    for (; i + kStep <= n; i += kStep) {
        Bytes any{};
        for (std::size_t k = 0; k < kStep; k += sizeof(Bytes)) {
            Bytes c, before;
            std::memcpy(&c, data + i + k, sizeof c);
            std::memcpy(&before, data + i + k - 1, sizeof before);
            any |= (c == 7) | ((c == 's') & (((before & 0xF0) == 0x30) | (before == '[')));
        }
        std::uint64_t words[4];
        std::memcpy(words, &any, sizeof words);
        if ((words[0] | words[1] | words[2] | words[3]) != 0) return true;
    }
    for (; i < n; ++i)
        if (data[i] == 7 || maySave(static_cast<unsigned char>(data[i - 1]), static_cast<unsigned char>(data[i])))
            return true;
    return false;
}

// Where the `count`-th `byte` before `end` is, or kNone.
std::size_t nthBack(const char* data, std::size_t end, char byte, std::size_t count)
{
    std::size_t at = end;
    for (std::size_t k = 0; k < count; ++k) {
        const void* found = ::memrchr(data, byte, at);
        if (found == nullptr) return kNone;
        at = static_cast<std::size_t>(static_cast<const char*>(found) - data);
    }
    return at;
}

// Just past the last CR or LF before `end`, or 0: after either the teletype is always
// between sequences (as a control, as the end of a sequence, or after a lone ESC).
std::size_t lineStartBefore(const char* data, std::size_t end)
{
    const void* cr = ::memrchr(data, '\r', end);
    const void* lf = ::memrchr(data, '\n', end);
    const char* last = std::max(static_cast<const char*>(cr), static_cast<const char*>(lf));
    return last == nullptr ? 0 : static_cast<std::size_t>(last - data) + 1;
}

// Whether [from, to), read from a point between sequences, is all glyphs, CR, LF, BS,
// TAB and whole colour sequences.
bool plainLines(std::string_view bytes, std::size_t from, std::size_t to)
{
    const char* const data = bytes.data();
    const std::string_view upTo = bytes.substr(0, to);
    for (std::size_t i = from; i < to;) {
        const char c = data[i];
        if (shownAsGlyph(c)) {
            i = glyphRunEnd(data, i + 1, to);
        } else if (c == 27) {
            i = colourSequenceEnd(upTo, i);
            if (i == 0) return false;
        } else if (c == '\r' || c == '\n' || c == '\b' || c == '\t') {
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

// A colour sequence at `at` whose first number is 0 (or left out).
bool resetsColours(std::string_view bytes, std::size_t at)
{
    const std::size_t end = colourSequenceEnd(bytes, at);
    if (end == 0) return false;
    for (std::size_t i = at + 2; bytes[i] != ';' && bytes[i] != 'm'; ++i)
        if (bytes[i] != '0') return false;
    return true;
}

// The tail from `q` (just past a CR) scrolls the whole window out: whether what comes
// before it leaves the cursor at the window's last row and colours that a reset near
// it decides, and nothing else.
TailStart settledBefore(std::string_view bytes, std::size_t q, TextWindow w)
{
    const char* const data = bytes.data();
    // From anywhere in the window, this many LFs bring the cursor to its last row.
    const auto settling = static_cast<std::size_t>(w.bottom - w.top);
    std::size_t m = 0;
    if (settling > 0) {
        const std::size_t last = nthBack(data, q, '\n', settling);
        if (last == kNone) return {};
        m = lineStartBefore(data, last);
    }
    const std::size_t lowest = q > kMostColoursBack ? q - kMostColoursBack : 0;
    std::size_t reset = kNone;
    for (std::size_t before = q; before > lowest;) {
        const void* esc = ::memrchr(data + lowest, 27, before - lowest);
        if (esc == nullptr) break;
        before = static_cast<std::size_t>(static_cast<const char*>(esc) - data);
        if (resetsColours(bytes.substr(0, q), before)) {
            reset = before;
            break;
        }
    }
    if (reset == kNone) return {};
    if (reset < m) m = lineStartBefore(data, reset);
    if (!plainLines(bytes, m, q)) return {};
    if (mayRingOrSave(data, m)) return {};
    return TailStart{q, reset};
}

}  // namespace

TailStart findTailStart(std::string_view bytes, int row, TextWindow window)
{
    const char* const data = bytes.data();
    if (bytes.size() < kTailWorthFinding || row < window.top || row > window.bottom) return {};
    // Text below a window that does not reach the last row, not held, would outlive it.
    if (!window.hold && window.bottom != kScreenRows) return {};
    const auto rows = static_cast<std::size_t>(window.bottom - window.top + 1);
    for (std::size_t lines = rows + 2; lines <= kMostTailWindows * rows; lines *= 2) {
        const std::size_t lf = nthBack(data, bytes.size(), '\n', lines);
        if (lf == kNone) return {};
        const void* cr = ::memrchr(data, '\r', lf);
        if (cr == nullptr) return {};
        const std::size_t q = static_cast<std::size_t>(static_cast<const char*>(cr) - data) + 1;
        // The window as it stands at q must be scrolled out before anything else acts.
        if (findTextSkip(bytes.substr(q), window.bottom, 1, window).from == 0) continue;
        return settledBefore(bytes, q, window);
    }
    return {};
}

}  // namespace hw
