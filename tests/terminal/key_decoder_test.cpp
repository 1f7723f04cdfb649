/*
 * Checks how terminal input bytes become PC keys, each a character code paired with a scan code.
 * Table tests push whole strings through a fresh decoder, while the others feed pieces at chosen
 * times. Time is passed in as a number of milliseconds, so no test sleeps. It matters because ESC
 * is ambiguous: it can be a key, the start of a sequence or an Alt prefix, and the next byte, the
 * clock or a flush settles which.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hw {
namespace {

// Empties the queue in order, so comparing the result also catches surplus keys.
std::vector<PcKey> drain(KeyDecoder& d)
{
    std::vector<PcKey> keys;
    while (auto k = d.next()) keys.push_back(*k);
    return keys;
}

// All bytes at once, then long enough for a trailing lone ESC to count.
std::vector<PcKey> decode(std::string_view bytes)
{
    KeyDecoder d;
    d.feed(bytes, 0);
    d.tick(1000);
    return drain(d);
}

// Keys without a character have code 0 and are told apart by scan code alone.
constexpr PcKey ext(std::uint8_t s) { return {0, s}; }

// The bytes are a string_view so that a row can hold a NUL, given with an explicit length.
struct Case {
    const char* name;
    std::string_view bytes;
    std::vector<PcKey> keys;
};

TEST(KeyDecoder, TerminalSequencesGivePcKeys)
{
    // The number after the semicolon is the modifier: 2 is Shift, 3 Alt, 5 Ctrl. In ESC [ 15;5 ~,
    // 15 names F5 and 5 adds Ctrl, so the scan code is 98, four above the 94 of Ctrl-F1. Rows for
    // ignored input end in an ordinary key where they can, which shows that the decoder has found
    // its way back to plain text.
    const Case cases[] = {
        {"xterm F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {ext(59), ext(60), ext(61), ext(62)}},
        {"VT220 F1-F5", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~",
         {ext(59), ext(60), ext(61), ext(62), ext(63)}},
        {"F6-F10", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
         {ext(64), ext(65), ext(66), ext(67), ext(68)}},
        {"Linux console F1-F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
         {ext(59), ext(60), ext(61), ext(62), ext(63)}},
        {"Ctrl-F1 CSI and SS3 forms", "\x1b[1;5P\x1bO5P\x1bO1;5P", {ext(94), ext(94), ext(94)}},
        {"Ctrl-F5 and Ctrl-F10", "\x1b[15;5~\x1b[21;5~", {ext(98), ext(103)}},
        {"Shift-F1, Alt-F10", "\x1b[1;2P\x1b[21;3~", {ext(84), ext(113)}},
        {"F11 F12", "\x1b[23~\x1b[24~", {ext(133), ext(134)}},
        {"Home forms", "\x1b[H\x1b[1~\x1b[7~\x1bOH", {ext(71), ext(71), ext(71), ext(71)}},
        {"End forms", "\x1b[F\x1b[4~\x1b[8~\x1bOF", {ext(79), ext(79), ext(79), ext(79)}},
        {"PgUp PgDn Ins Del", "\x1b[5~\x1b[6~\x1b[2~\x1b[3~", {ext(73), ext(81), ext(82), ext(83)}},
        {"arrows CSI", "\x1b[A\x1b[B\x1b[C\x1b[D", {ext(72), ext(80), ext(77), ext(75)}},
        {"arrows SS3", "\x1bOA\x1bOB\x1bOC\x1bOD", {ext(72), ext(80), ext(77), ext(75)}},
        {"arrows with modifiers", "\x1b[1;5A\x1b[1;2B", {ext(72), ext(80)}},
        {"Enter CR and LF", "\r\n", {{13, 28}, {13, 28}}},
        {"Backspace DEL and BS", "\x7f\x08", {{8, 14}, {8, 14}}},
        {"Tab, Shift-Tab", "\t\x1b[Z", {{9, 15}, {0, 15}}},
        {"Ctrl letters", "\x01\x03\x0b\x18\x1a", {{1, 0}, {3, 0}, {11, 0}, {24, 0}, {26, 0}}},
        {"printable ASCII", "aZ ~", {{'a', 0}, {'Z', 0}, {' ', 0}, {'~', 0}}},
        {"UTF-8 to code page 437", "\xC3\xA9\xE2\x96\x88\xC3\x9F", {{130, 0}, {219, 0}, {225, 0}}},
        {"UTF-8 without a PC glyph is dropped", "\xE2\x82\xAC" "x", {{'x', 0}}},
        {"glyph of a control code is no control key", "\xE2\x99\xA5" "x", {{'x', 0}}},
        {"NUL dropped", std::string_view("\0y", 2), {{'y', 0}}},
        {"keypad in application mode", "\x1bOM\x1bOq", {{13, 28}, {'1', 0}}},
        {"unknown CSI swallowed", "\x1b[99~\x1b[?1;2c\x1b[200~x\x1b[201~", {{'x', 0}}},
        {"unknown Linux and SS3 swallowed", "\x1b[[Z\x1bOz" "y", {{'y', 0}}},
        {"control byte breaks off a sequence", "\x1b[1\r", {{13, 28}}},
        {"ESC restarts a broken sequence", "\x1b[1\x1b[A", {ext(72)}},
        {"overlong sequence swallowed to its final byte",
         "\x1b[111111111111111111111111111111111111111111~z", {{'z', 0}}},
        {"lone ESC at the end", "a\x1b", {{'a', 0}, {27, 1}}},
        {"ESC ESC", "\x1b\x1b", {{27, 1}, {27, 1}}},
        {"ESC then Enter", "\x1b\r", {{27, 1}, {13, 28}}},
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << c.name;
}

TEST(KeyDecoder, AltKeysStandForTheSysopKeys)
{
    // Letters with a sysop meaning give that key's scan code, so Alt-D gives 63 as F5 does. Other
    // letters keep their own Alt scan code, such as 16 for Q. Where the combination has no key,
    // ESC and the whole character after it vanish together, both bytes of a UTF-8 one included.
    const Case cases[] = {
        {"Alt-D F5", "\x1b" "d", {ext(63)}},
        {"Alt-T F8", "\x1b" "t", {ext(66)}},
        {"Alt-C F10", "\x1b" "c", {ext(68)}},
        {"Alt-A Ctrl-F10", "\x1b" "a", {ext(103)}},
        {"Alt-U Home", "\x1b" "u", {ext(71)}},
        {"Alt-K End", "\x1b" "k", {ext(79)}},
        {"Alt-I PgDn", "\x1b" "i", {ext(81)}},
        {"Alt-+ and Alt-= up", "\x1b+\x1b=", {ext(72), ext(72)}},
        {"Alt-- down", "\x1b-", {ext(80)}},
        {"upper case too", "\x1b" "D", {ext(63)}},
        {"other letters: PC Alt scan", "\x1bq\x1bP\x1b" "b\x1bm", {ext(16), ext(25), ext(48), ext(50)}},
        {"Alt with a digit or sign dropped", "\x1b" "1\x1b!\x1b\x7f" "x", {{'x', 0}}},
        {"Alt with a UTF-8 character dropped", "\x1b\xC3\xA9" "x", {{'x', 0}}},
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << c.name;
}

TEST(KeyDecoder, SequenceSplitAcrossFeeds)
{
    KeyDecoder d;
    d.feed("\x1b[2", 0);
    d.feed("1;5", 5);
    EXPECT_FALSE(d.hasKey());
    // A half-read sequence waits for its final byte however long it takes.
    EXPECT_FALSE(d.deadline().has_value());
    // One feed both ends Ctrl-F10 and begins a two-byte character. The key must come out now, and
    // C3 must stay held until A9 completes it as byte 130.
    d.feed("~\xC3", 500);
    EXPECT_EQ(drain(d), std::vector<PcKey>{ext(103)});
    d.feed("\xA9", 501);
    EXPECT_EQ(drain(d), (std::vector<PcKey>{PcKey{130, 0}}));
}

TEST(KeyDecoder, LoneEscWaitsForItsTimeout)
{
    KeyDecoder d;
    d.feed("\x1b", 100);
    EXPECT_FALSE(d.hasKey());
    // The deadline counts from the time given with the ESC, here 100, and not from zero. The ticks
    // below test both sides of it: one millisecond early gives nothing, the exact moment gives the
    // key.
    ASSERT_EQ(d.deadline(), 100 + KeyDecoder::kEscTimeoutMs);
    d.tick(100 + KeyDecoder::kEscTimeoutMs - 1);
    EXPECT_FALSE(d.hasKey());
    d.tick(100 + KeyDecoder::kEscTimeoutMs);
    EXPECT_EQ(d.next(), (PcKey{27, 1}));
    EXPECT_FALSE(d.deadline().has_value());
}

// The two gaps, 10 and 60 ms, bracket the timeout, so changing kEscTimeoutMs to 10 or less, or
// above 60, breaks this test.
TEST(KeyDecoder, LetterSoonAfterEscIsAltButLateOneIsItself)
{
    KeyDecoder soon;
    soon.feed("\x1b", 0);
    soon.feed("d", 10);
    EXPECT_EQ(drain(soon), std::vector<PcKey>{ext(63)});

    // No tick in between: the late byte still decides the ESC first.
    KeyDecoder late;
    late.feed("\x1b", 0);
    late.feed("d", 60);
    EXPECT_EQ(drain(late), (std::vector<PcKey>{{27, 1}, {'d', 0}}));
}

// Flushing treats the two waiting states differently: a lone ESC becomes a key, while an
// unfinished sequence is discarded without one. Were its state kept, the later A would complete an
// Up arrow, scan code 72, instead of being a letter.
TEST(KeyDecoder, FlushDecidesAtOnce)
{
    KeyDecoder d;
    d.feed("\x1b", 0);
    d.flush();
    EXPECT_EQ(d.next(), (PcKey{27, 1}));

    d.feed("\x1b[1", 0);
    d.flush();
    d.feed("A", 1);  // not the end of the dropped sequence
    EXPECT_EQ(drain(d), (std::vector<PcKey>{PcKey{'A', 0}}));
}

// Peeking twice over the same key would be harmless, as only next() moves on to y.
TEST(KeyDecoder, PeekLeavesTheKeyWaiting)
{
    KeyDecoder d;
    d.feed("xy", 0);
    EXPECT_EQ(d.peek(), (PcKey{'x', 0}));
    EXPECT_EQ(d.next(), (PcKey{'x', 0}));
    EXPECT_EQ(d.next(), (PcKey{'y', 0}));
    EXPECT_FALSE(d.next().has_value());
}

}  // namespace
}  // namespace hw
