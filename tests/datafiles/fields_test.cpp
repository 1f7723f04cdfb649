/*
 * Checks the functions that read and write fixed fields at an offset inside a record held as a
 * string: text, 16-bit integers and singles, and the cutting or filling of a whole record. The
 * tests that write put marker characters on both sides of the field, so a write that strays shows
 * up in the comparison. Numbers are compared with bytes written out by hand and then read back, so
 * a writer and a reader that share a mistake cannot pass.
 */
#include "datafiles/fields.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/failure.h"

namespace hw {
namespace {

using namespace std::string_literals;

TEST(TextField, PadsCutsAndLeavesItsNeighbours)
{
    const struct {
        std::string value;
        std::string record;  // "[" and "]" stand beside a 4-character field
    } cases[] = {
        {"AB", "[AB  ]"},
        {"ABCDEF", "[ABCD]"},
        {"", "[    ]"},
        {" A", "[ A  ]"},
    };
    for (const auto& c : cases) {
        std::string record = "[xxxx]";
        setText(record, 1, 4, c.value);
        EXPECT_EQ(record, c.record) << c.value;
    }
}

TEST(TextField, ReadsWithoutTrailingBlanksOnly)
{
    // Leading blanks belong to the value; only those at the end are padding.
    EXPECT_EQ(getText("[ AB  ]", 1, 5), " AB");
    EXPECT_EQ(getText("[     ]", 1, 5), "");
    // A never-written field keeps its zero bytes, so writing it back changes nothing.
    EXPECT_EQ(getText("\0\0\0"s, 0, 3), "\0\0\0"s);
    // A field that runs past the end of the record gives what is there, and one that starts past
    // it gives an empty text.
    EXPECT_EQ(getText("AB", 1, 5), "B");
    EXPECT_EQ(getText("AB", 7, 5), "");
}

TEST(Int16Field, IsTwosComplementLowByteFirst)
{
    // Byte order shows in 300, which is hex 012C and is stored as 2C 01.
    const std::pair<long, std::string> cases[] = {
        {0, "\x00\x00"s}, {1, "\x01\x00"s}, {300, "\x2C\x01"s}, {-1, "\xFF\xFF"s},
        {32767, "\xFF\x7F"s}, {-32768, "\x00\x80"s},
    };
    for (const auto& [value, bytes] : cases) {
        std::string record = "<..>";
        setInt16(record, 1, value);
        EXPECT_EQ(record, "<" + bytes + ">") << value;
        EXPECT_EQ(getInt16(record, 1), value);
    }
    EXPECT_EQ(getInt16("\x05"s, 0), 5);  // a missing high byte is zero
}

TEST(Int16Field, RefusesValuesItCannotHold)
{
    std::string record(2, '\0');
    // The first values outside the range on either side, 32767 and -32768 being the last that fit.
    for (long value : {32768L, -32769L}) {
        try {
            setInt16(record, 0, value);
            ADD_FAILURE() << value;
        } catch (const Failure& f) {
            EXPECT_EQ(f.code, static_cast<int>(ErrorCode::Overflow));
        }
    }
    // The refusal comes before either byte is touched.
    EXPECT_EQ(record, "\0\0"s);
}

TEST(SingleField, IsIeeeLowByteFirst)
{
    // The value -2.5 has the bits C0200000, so its sign byte comes last.
    const std::pair<float, std::string> cases[] = {
        {1.0f, "\x00\x00\x80\x3F"s}, {-2.5f, "\x00\x00\x20\xC0"s}, {0.0f, "\0\0\0\0"s},
    };
    for (const auto& [value, bytes] : cases) {
        std::string record = "<....>";
        setSingle(record, 1, value);
        EXPECT_EQ(record, "<" + bytes + ">") << value;
        EXPECT_EQ(getSingle(record, 1), value);
    }
}

TEST(FixedRecord, CutsOrFillsWithZeroBytes)
{
    EXPECT_EQ(fixedRecord("ABC", 5), "ABC\0\0"s);
    EXPECT_EQ(fixedRecord("ABCDEF", 2), "AB");
}

}  // namespace
}  // namespace hw
