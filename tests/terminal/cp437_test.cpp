/*
 * Pins the conversions between code page 437 bytes, Unicode code points and UTF-8. Fixed examples
 * check glyph, encoding and lookup results, and a round trip over the byte table checks that both
 * mapping directions agree. The decoder tests feed one byte at a time, so they also cover state
 * carried from one call to the next.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hw {
namespace {

TEST(Cp437, GlyphsAsThePcShowsThem)
{
    struct Case {
        std::uint8_t byte;
        const char* utf8;
    };
    const Case cases[] = {
        {0, " "},    {3, "♥"},   {22, "▬"},  {1, "☺"},  {31, "▼"},  {127, "⌂"}, {128, "Ç"},
        {130, "é"},  {158, "₧"}, {176, "░"}, {196, "─"}, {201, "╔"}, {219, "█"}, {224, "α"},
        {225, "ß"},  {254, "■"}, {255, "\u00A0"}, {'A', "A"},
    };
    for (const Case& c : cases) {
        std::string out;
        appendCp437AsUtf8(out, c.byte);
        EXPECT_EQ(out, c.utf8) << "byte " << int(c.byte);
    }
    EXPECT_EQ(cp437ToUtf8("\x03\x03> \xC9\xCD\xBB"), "♥♥> ╔═╗");
}

// Byte 0 is left out because it shows as a space, and that glyph comes back as byte 32.
TEST(Cp437, EveryByteComesBackFromItsGlyph)
{
    // Catches a shifted or duplicated entry anywhere in the table.
    for (int b = 1; b < 256; ++b) {
        const auto back = unicodeToCp437(cp437ToUnicode(static_cast<std::uint8_t>(b)));
        ASSERT_TRUE(back.has_value()) << "byte " << b;
        EXPECT_EQ(*back, b) << "byte " << b;
    }
}

TEST(Cp437, ReverseMappingOfOtherCodePoints)
{
    EXPECT_EQ(unicodeToCp437(U'a'), 'a');
    EXPECT_EQ(unicodeToCp437(U'\r'), 13);
    EXPECT_EQ(unicodeToCp437(U'\u03B2'), 225);  // β written for ß
    EXPECT_EQ(unicodeToCp437(U'\u03BC'), 230);  // μ written for µ
    EXPECT_FALSE(unicodeToCp437(U'\u20AC').has_value());  // €
    EXPECT_FALSE(unicodeToCp437(U'\U0001F600').has_value());
}

// Surrogates and values past U+10FFFF have no UTF-8 form, so U+FFFD (EF BF BD) is expected in
// their place.
TEST(Utf8, EncodesEveryLength)
{
    const std::pair<char32_t, const char*> cases[] = {
        {U'A', "A"}, {U'\u00E9', "\xC3\xA9"}, {U'\u2665', "\xE2\x99\xA5"},
        {U'\U0001F600', "\xF0\x9F\x98\x80"}, {char32_t(0xD800), "\xEF\xBF\xBD"},
        {char32_t(0x110000), "\xEF\xBF\xBD"},
    };
    for (const auto& [cp, utf8] : cases) {
        std::string out;
        appendUtf8(out, cp);
        EXPECT_EQ(out, utf8) << std::hex << uint32_t(cp);
    }
}

std::vector<char32_t> decodeAll(std::string_view bytes)
{
    Utf8Decoder d;
    std::vector<char32_t> out;
    // A byte that completes no character adds nothing, so dropped input leaves no mark in the
    // result.
    for (char c : bytes)
        if (auto cp = d.feed(static_cast<std::uint8_t>(c))) out.push_back(*cp);
    return out;
}

TEST(Utf8, DecodesAndDropsMalformedInput)
{
    struct Case {
        const char* name;
        std::string_view bytes;
        std::vector<char32_t> expected;
    };
    // A broken sequence must not swallow the byte that broke it: in E2 C3 A9, C3 ends the E2
    // sequence and starts its own, giving E9. Literals are split where the next letter would be
    // read as another hex digit.
    const Case cases[] = {
        {"mixed lengths", "a\xC3\xA9\xE2\x99\xA5\xF0\x9F\x98\x80", {U'a', 0xE9, 0x2665, 0x1F600}},
        {"stray continuation", "\x80" "b", {U'b'}},
        {"cut short by ASCII", "\xE2\x99" "c", {U'c'}},
        {"cut short by a lead byte", "\xE2\xC3\xA9", {0xE9}},
        {"overlong", "\xC0\x80" "d", {U'd'}},
        {"surrogate", "\xED\xA0\x80" "e", {U'e'}},
        {"past U+10FFFF", "\xF4\x90\x80\x80" "f", {U'f'}},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeAll(c.bytes), c.expected) << c.name;
}

TEST(Utf8, SequenceSplitAcrossFeedsIsPending)
{
    Utf8Decoder d;
    EXPECT_FALSE(d.feed(0xC3));
    EXPECT_TRUE(d.pending());
    EXPECT_EQ(d.feed(0xA9), char32_t(0xE9));
    EXPECT_FALSE(d.pending());
}

}  // namespace
}  // namespace hw
