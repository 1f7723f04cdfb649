// Code page 437, the PC's character set, against Unicode: every byte as the PC shows it
// on screen (the control codes 1..31 and 127 as their glyphs, 0 as a blank), and the
// way back. Used to show the local screen on a UTF-8 terminal and to talk UTF-8 to
// callers whose terminals want it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hw {

// The code point the PC shows for a byte. 0 is U+0020 (a blank cell), 255 is the
// no-break space U+00A0.
char32_t cp437ToUnicode(std::uint8_t byte);

// The byte that shows a code point, if code page 437 has one. ASCII (controls
// included) is itself; the screen glyphs of the control codes give those codes, so ♥
// gives 3. A few look-alikes the table is commonly read as map too (β to ß 225, μ to
// µ 230, ∑ to Σ 228, Ω U+2126 to 234, ϕ to 237, ∈ to 238).
std::optional<std::uint8_t> unicodeToCp437(char32_t cp);

// Appends the UTF-8 form of a code point; values that are not scalar values (surrogates,
// beyond U+10FFFF) append U+FFFD.
void appendUtf8(std::string& out, char32_t cp);
// Appends the UTF-8 form of what a code-page-437 byte shows.
inline void appendCp437AsUtf8(std::string& out, std::uint8_t byte)
{
    appendUtf8(out, cp437ToUnicode(byte));
}
// A whole code-page-437 text as UTF-8, each byte shown as on the PC screen.
std::string cp437ToUtf8(std::string_view text);

// UTF-8 decoded a byte at a time, for input that arrives in pieces. Malformed input
// (a stray continuation byte, a sequence cut short by another lead byte, overlong forms,
// surrogates, values past U+10FFFF) is dropped rather than guessed at: a cut-short
// sequence is forgotten and the byte that cut it starts afresh.
class Utf8Decoder {
public:
    // The code point this byte completes, if it completes one.
    std::optional<char32_t> feed(std::uint8_t byte);
    // True while a multi-byte sequence is half read.
    bool pending() const { return remaining_ > 0; }
    void reset() { remaining_ = 0; }

private:
    std::optional<char32_t> start(std::uint8_t byte);

    char32_t value_ = 0;
    char32_t minimum_ = 0;  // the smallest value the sequence's length may carry
    int remaining_ = 0;     // continuation bytes still to come
};

}  // namespace hw
