/*
 * Pins down how numbers kept as text are read and written, mostly through tables of input and
 * expected result. basicVal is tested for the forms it accepts and for overflow, roundHalfEven for
 * ties, and textNumber and readTextNumber for the two directions of a fixed-width field. Reading a
 * field joins the first two rules: its text is valued, then rounded to a whole number.
 */
#include "datafiles/text_number.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/failure.h"

namespace hw {
namespace {

using namespace std::string_literals;

// The text is a std::string because one case holds a zero byte, at which a plain C string would
// end.
struct ValCase {
    std::string text;
    double value;
};

TEST(BasicVal, TakesTheNumberTheOldRunTimeTook)
{
    const ValCase cases[] = {
        {"", 0},
        {"abc", 0},
        {"42", 42},
        {" 1 2 . 5 ", 12.5},   // blanks anywhere are not there
        {"\t7", 7},
        {"-3", -3},
        {"+4", 4},
        {"- 8", -8},
        {"--5", 0},
        {".5", 0.5},
        {"5.", 5},
        {".", 0},
        {"1.2.3", 1.2},        // a second point ends the number
        {"12a3", 12},
        {"7\0" "9"s, 7},       // a zero byte ends it too
        {"1E3", 1000},
        {"1d2", 100},          // D is a double's exponent
        {"2.5e-1", 0.25},
        {"1E", 1},             // an exponent without digits is not part of the number
        {"1E+", 1},
        {"3 E 2", 300},
        {"0001.50", 1.5},
        {"1E-400", 0},         // too small for a double
        {"&H10", 16},
        {"&hff", 255},
        {"&HFFFF", -1},        // a 16-bit constant
        {"&H8000", -32768},
        {"&H10000", 65536},    // too wide for 16 bits: a 32-bit one
        {"&HFFFFFFFF", -1},
        {"&O17", 15},
        {"&O8", 0},
        {"&", 0},
        {"&X1", 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(basicVal(c.text), c.value) << '"' << c.text << '"';
}

TEST(BasicVal, FailsWithOverflowBeyondADouble)
{
    // Overflow can come from the exponent, from a hex constant wider than 32 bits, or from sheer
    // digits with no exponent at all.
    const std::string tooLarge[] = {"1E400", "9D9999999999999", "&H100000000", "-1" + std::string(400, '0')};
    for (const std::string& text : tooLarge) {
        try {
            basicVal(text);
            ADD_FAILURE() << text;
        } catch (const Failure& f) {
            EXPECT_EQ(f.code, static_cast<int>(ErrorCode::Overflow)) << text;
        }
    }
    // 400 zeros and a 1 after the point make 1E-401, which E401 brings back to 1. Digits and
    // exponent must be combined before the range is judged, as either alone is beyond a double.
    EXPECT_DOUBLE_EQ(basicVal("0." + std::string(400, '0') + "1E401"), 1);
}

TEST(RoundHalfEven, SendsHalvesToTheEvenNeighbour)
{
    // The tie at 1e15 + 0.5 is a real one: a double still holds that half exactly.
    const std::pair<double, long long> cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
        {2.4999, 2}, {2.5001, 3}, {-2.6, -3}, {-0.0, 0}, {1e15 + 0.5, 1000000000000000},
    };
    for (const auto& [value, rounded] : cases) EXPECT_EQ(roundHalfEven(value), rounded) << value;
    // 1e19 is above the largest long long, about 9.22e18, so it must throw rather than convert.
    EXPECT_THROW(roundHalfEven(1e19), Failure);
}

// The first place belongs to the sign, blank or minus, so width 6 leaves five digits and width 3
// leaves two. A value too large is held at all nines, 99999 or 99, with its sign.
TEST(TextNumber, WritesBlankSignDigitsAndPadding)
{
    const struct {
        long value;
        int width;
        std::string text;
    } cases[] = {
        {0, 6, " 0    "},
        {2, 6, " 2    "},
        {99999, 6, " 99999"},
        {100000, 6, " 99999"},  // held, not cut to " 10000"
        {-5, 6, "-5    "},
        {-100000, 6, "-99999"},
        {9, 3, " 9 "},
        {99, 3, " 99"},
        {100, 3, " 99"},
    };
    for (const auto& c : cases) EXPECT_EQ(textNumber(c.value, c.width), c.text) << c.value << " in " << c.width;
}

TEST(TextNumber, ReadsAsValOfTheFieldRounded)
{
    // Ties show the rounding: 2.5 reads as 2 but 3.5 as 4. Blank, zero-filled and non-numeric
    // fields read as 0.
    const std::pair<std::string, long> cases[] = {
        {" 2    ", 2},      {" 99999", 99999}, {"0  ", 0},     {"12a3  ", 12},
        {"      ", 0},      {"\0\0\0\0\0\0"s, 0}, {"-7    ", -7}, {" 2.5  ", 2},
        {" 3.5  ", 4},      {" 1 2  ", 12},    {"*DEL  ", 0},
    };
    for (const auto& [field, value] : cases) EXPECT_EQ(readTextNumber(field), value) << '"' << field << '"';
}

}  // namespace
}  // namespace hw
