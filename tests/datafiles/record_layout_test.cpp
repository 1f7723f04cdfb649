// The codec's own rules, on a small record of its own: the compile-time check that every
// table of the files relies on, and the kinds the tables of the files do not show alone.
#include "datafiles/record_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace hw {
namespace {

using namespace std::string_literals;
using enum FieldKind;

struct Sample {
    std::string code;  // 3 characters at 0
    int count = 0;     // 16 bits at 3
    std::array<std::string, 75> slots;  // 75 x 1 at 5
    std::array<std::string, 8> lines;   // 8 x 2 at 80
};

constexpr Field<Sample> kSound[] = {
    {0, 3, Characters, &Sample::code},
    {3, 2, Int16, &Sample::count},
    {5, 1, Text, slots<&Sample::slots>},
    {80, 2, Text, slots<&Sample::lines>},
    {96, 4, Unused},
};
constexpr Field<Sample> kGap[] = {
    {0, 2, Characters, &Sample::code},  // a width one short
    {3, 2, Int16, &Sample::count},
    {5, 95, Unused},
};
constexpr Field<Sample> kOverlap[] = {
    {0, 3, Characters, &Sample::code},
    {2, 2, Int16, &Sample::count},  // an offset one early
    {4, 96, Unused},
};
constexpr Field<Sample> kShort[] = {
    {0, 3, Characters, &Sample::code},
    {3, 2, Int16, &Sample::count},
    {5, 94, Unused},  // ends a byte before the record does
};
constexpr Field<Sample> kTextOnAnInteger[] = {
    {0, 3, Characters, &Sample::code},
    {3, 2, Text, &Sample::count},
    {5, 95, Unused},
};
constexpr Field<Sample> kWideInteger[] = {
    {0, 3, Characters, &Sample::code},
    {3, 3, Int16, &Sample::count},
    {6, 94, Unused},
};
constexpr Field<Sample> kNumberOnText[] = {
    {0, 3, Single, &Sample::code},
    {3, 97, Unused},
};

TEST(RecordLayout, TheBuildCheckRefusesATableThatMissesOrMisreadsAByte)
{
    const struct {
        const char* name;
        std::span<const Field<Sample>> fields;
        bool sound;
    } cases[] = {
        {"sound", kSound, true},
        {"gap", kGap, false},
        {"overlap", kOverlap, false},
        {"short", kShort, false},
        {"text on an integer", kTextOnAnInteger, false},
        {"a 16-bit integer of 3 bytes", kWideInteger, false},
        {"a single on a text", kNumberOnText, false},
    };
    for (const auto& c : cases) EXPECT_EQ(layoutIsSound(Layout<Sample>{100, c.fields}), c.sound) << c.name;
    EXPECT_FALSE(layoutIsSound(Layout<Sample>{101, kSound})) << "a record longer than its fields";
}

TEST(RecordLayout, CharactersKeepTheirBytesAndGroupsFillSlotBySlot)
{
    constexpr Layout<Sample> layout{100, kSound};
    std::string record = "A \0"s + "\x2C\x01"s + "XY " + std::string(72, ' ') + "ab" + "c " + std::string(12, ' ') +
                         "tail";
    ASSERT_EQ(record.size(), 100u);
    Sample s;
    decodeFields(layout, record, s);
    EXPECT_EQ(s.code, "A \0"s);
    EXPECT_EQ(s.count, 300);
    EXPECT_EQ(s.slots[0], "X");
    EXPECT_EQ(s.slots[2], "");
    EXPECT_EQ(s.lines[0], "ab");
    EXPECT_EQ(s.lines[1], "c");

    s.code = "Z";
    s.slots[74] = "Q";
    s.lines[7] = "xyz";  // cut to its slot
    encodeFields(layout, s, record);
    EXPECT_EQ(record, "Z  "s + "\x2C\x01"s + "XY " + std::string(71, ' ') + "Q" + "ab" + "c " + std::string(10, ' ') +
                          "xy" + "tail");
}

}  // namespace
}  // namespace hw
