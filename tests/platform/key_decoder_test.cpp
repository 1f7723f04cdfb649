// The key decoder against its own table of sequences, row by row, with the modifier
// forms built here from xterm's rule; then what no row can show: timing, bytes that are
// no key, UTF-8 and the sequences it swallows.
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/key_sequences.h"
#include "tests/support/case_name.h"

namespace hw {

static void PrintTo(const PcKey& k, std::ostream* os)
{
    *os << "{ch " << int{k.ch} << ", scan " << int{k.scan} << "}";
}
static void PrintTo(const KeySequence& row, std::ostream* os) { *os << row.name; }

namespace {

using Keys = std::vector<PcKey>;
using namespace std::string_literals;

constexpr PcKey ext(std::uint8_t s) { return {0, s}; }
constexpr PcKey kEsc{27, 1};

Keys drain(KeyDecoder& d)
{
    Keys keys;
    while (auto k = d.next()) keys.push_back(*k);
    return keys;
}

struct Piece {
    std::int64_t ms;
    std::string bytes;
};

// The pieces fed at their times with no tick() between (a byte itself decides a lone ESC
// whose time has passed), then a tick long after, for a trailing lone ESC.
Keys decode(const std::vector<Piece>& pieces)
{
    KeyDecoder d;
    std::int64_t last = 0;
    for (const Piece& p : pieces) {
        d.feed(p.bytes, p.ms);
        last = p.ms;
    }
    d.tick(last + 1000);
    return drain(d);
}

Keys decode(std::string_view bytes) { return decode({{0, std::string(bytes)}}); }

// xterm's forms of a key held with a modifier (parameter 2 Shift, 3 Alt, 5 Ctrl):
// "ESC [ 15 ; 5 ~", "ESC [ 1 ; 5 P", and for SS3 both "ESC O 1 ; 5 P" and "ESC O 5 P".
// The Linux console's forms and single bytes have none.
std::vector<std::string> heldForms(std::string_view plain, int param)
{
    const std::string m = std::to_string(param);
    const char final = plain.back();
    if (plain.starts_with("\x1b[[")) return {};
    if (plain.starts_with("\x1b[") && final == '~') return {std::string(plain.substr(0, plain.size() - 1)) + ";" + m + "~"};
    if (plain.starts_with("\x1b[")) return {"\x1b[1;" + m + final};
    if (plain.starts_with("\x1bO")) return {"\x1bO1;" + m + final, "\x1bO" + m + final};
    return {};
}

class KeyTableRow : public ::testing::TestWithParam<KeySequence> {};

TEST_P(KeyTableRow, GivesItsPcKey)
{
    const KeySequence& row = GetParam();
    EXPECT_EQ(decode(row.bytes), Keys{row.key}) << "at once";
    for (std::size_t split = 1; split < row.bytes.size(); ++split)
        EXPECT_EQ(decode({{0, std::string(row.bytes.substr(0, split))}, {1, std::string(row.bytes.substr(split))}}),
                  Keys{row.key})
            << "in two reads, the first of " << split << " bytes";

    struct Held {
        const char* what;
        int param;
        std::uint8_t scan;
    };
    for (const Held& h : {Held{"Shift", 2, row.held.shift}, Held{"Alt", 3, row.held.alt}, Held{"Ctrl", 5, row.held.ctrl}})
        for (const std::string& form : heldForms(row.bytes, h.param))
            EXPECT_EQ(decode(form), Keys{h.scan != 0 ? ext(h.scan) : row.key}) << "with " << h.what;

    const bool altLetter = row.bytes.size() == 2 && row.bytes[0] == '\x1b' && row.bytes[1] >= 'a' && row.bytes[1] <= 'z';
    if (altLetter) {
        EXPECT_EQ(decode("\x1b"s + static_cast<char>(row.bytes[1] - 'a' + 'A')), Keys{row.key}) << "capital";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, KeyTableRow, ::testing::ValuesIn(keySequences().begin(), keySequences().end()),
                         [](const auto& info) { return testing::caseName(info.param.name); });

struct Case {
    std::string name;
    std::vector<Piece> pieces;
    Keys keys;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class KeyCase : public ::testing::TestWithParam<Case> {};

TEST_P(KeyCase, GivesTheseKeys) { EXPECT_EQ(decode(GetParam().pieces), GetParam().keys); }

constexpr std::int64_t kEscWait = KeyDecoder::kEscTimeoutMs;

// clang-format off
const std::vector<Case> kCases = {
    // Timing.
    {"a lone ESC at the end is the ESC key", {{0, "a\x1b"}}, {{'a', 0}, kEsc}},
    {"a letter just inside the ESC wait is Alt with it", {{0, "\x1b"}, {kEscWait - 1, "d"}}, {ext(63)}},
    {"a letter once the ESC wait is over is a key of its own", {{0, "\x1b"}, {kEscWait, "d"}}, {kEsc, {'d', 0}}},
    {"ESC ESC is two ESC keys", {{0, "\x1b\x1b"}}, {kEsc, kEsc}},
    {"ESC then Enter is two keys", {{0, "\x1b\r"}}, {kEsc, {13, 28}}},
    {"ESC O and a pause is Alt-O, and the key after it itself", {{0, "\x1bO"}, {kEscWait, "x"}}, {ext(24), {'x', 0}}},
    {"ESC bracket and a pause is dropped, and the key after it itself", {{0, "\x1b["}, {kEscWait, "A"}}, {{'A', 0}}},
    {"a sequence split across reads waits for its end however long", {{0, "\x1b[2"}, {5, "1;5"}, {500, "~"}},
     {ext(103)}},
    {"a UTF-8 character split across reads", {{0, "\xC3"}, {500, "\xA9"}}, {{130, 0}}},
    // Modifiers together.
    {"Ctrl wins over Shift and Alt held with it", {{0, "\x1b[1;6P\x1b[1;7P\x1b[1;8P"}}, {ext(94), ext(94), ext(94)}},
    {"Alt wins over Shift", {{0, "\x1b[21;4~"}}, {ext(113)}},
    // Bytes that are no sequence.
    {"printable ASCII is itself", {{0, "aZ ~"}}, {{'a', 0}, {'Z', 0}, {' ', 0}, {'~', 0}}},
    {"Ctrl letters are their control codes", {{0, "\x01\x03\x0b\x18\x1a"}}, {{1, 0}, {3, 0}, {11, 0}, {24, 0}, {26, 0}}},
    {"NUL is dropped", {{0, "\0y"s}}, {{'y', 0}}},
    {"UTF-8 becomes code page 437", {{0, "\xC3\xA9\xE2\x96\x88\xC3\x9F"}}, {{130, 0}, {219, 0}, {225, 0}}},
    {"UTF-8 with no PC glyph is dropped", {{0, "\xE2\x82\xAC" "x"}}, {{'x', 0}}},
    {"the glyph of a control code is no control key", {{0, "\xE2\x99\xA5" "x"}}, {{'x', 0}}},
    {"bytes above 127 that are not UTF-8 are dropped", {{0, "\xE9x\xA9y"}}, {{'x', 0}, {'y', 0}}},
    {"Alt with a digit, a sign, Backspace or a UTF-8 character is dropped",
     {{0, "\x1b" "1\x1b!\x1b\x7f\x1b\xC3\xA9" "x"}}, {{'x', 0}}},
    // Sequences the table does not hold, and broken ones.
    {"unknown sequences are swallowed whole",
     {{0, "\x1b[99~\x1b[?1;2c\x1b[200~x\x1b[201~\x1b[[Z\x1bOz\x1b[5z\x1b[~y"}}, {{'x', 0}, {'y', 0}}},
    {"a control byte breaks off a sequence and is a key", {{0, "\x1b[1\r"}}, {{13, 28}}},
    {"ESC breaks off a sequence and starts the next", {{0, "\x1b[1\x1b[A"}}, {ext(72)}},
    {"an overlong sequence is swallowed up to its final byte", {{0, "\x1b[" + std::string(40, '1') + "~z"}},
     {{'z', 0}}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Decoder, KeyCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return testing::caseName(info.param.name); });

TEST(KeyDecoder, LoneEscWaitsForItsTimeout)
{
    KeyDecoder d;
    d.feed("\x1b", 100);
    EXPECT_FALSE(d.hasKey());
    ASSERT_EQ(d.deadline(), 100 + KeyDecoder::kEscTimeoutMs);
    d.tick(100 + KeyDecoder::kEscTimeoutMs - 1);
    EXPECT_FALSE(d.hasKey());
    d.tick(100 + KeyDecoder::kEscTimeoutMs);
    EXPECT_EQ(d.next(), kEsc);
    EXPECT_FALSE(d.deadline().has_value());
}

TEST(KeyDecoder, HalfReadSequenceSetsNoDeadline)
{
    KeyDecoder d;
    d.feed("\x1b[2", 0);
    EXPECT_FALSE(d.deadline().has_value());
}

TEST(KeyDecoder, FlushDecidesAtOnce)
{
    KeyDecoder d;
    d.feed("\x1b", 0);
    d.flush();
    EXPECT_EQ(d.next(), kEsc);

    d.feed("\x1b[1", 0);
    d.flush();
    d.feed("A", 1);  // not the end of the dropped sequence
    EXPECT_EQ(drain(d), (Keys{PcKey{'A', 0}}));
}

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
