// The mail records against bytes laid out by hand.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "datafiles/mail_records.h"
#include "test_records.h"

namespace hw {
namespace {

using test::pad;
using test::zeros;

// Gives the four bytes of an IEEE single, lowest byte first on every machine, because the shifts
// take them from the value and not from memory. 1.0f is 0x3F800000 and gives 00 00 80 3F.
std::string single(float v)
{
    const auto bits = std::bit_cast<std::uint32_t>(v);
    std::string s;
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
    return s;
}

TEST(MailRecords, AMessageHeaderIsLaidOutFieldByField)
{
    MessageIndexRecord m;
    m.firstLine = 12;
    m.from = "ROSE RED";
    m.to = "SAM SPADE";
    m.date = "07-04-1993";
    m.time = "21:07";
    m.subject = "Hello there";
    m.state = kStateRead;
    // The widths add up to 4 + 4 + 32 + 32 + 10 + 5 + 45 + 4 = 136. Below, decode is told record
    // number 5, so it reads a message; number 1 would be read as the file's header.
    const std::string expected = zeros(4) + single(12) + pad("ROSE RED", 32) + pad("SAM SPADE", 32) + "07-04-1993" +
                                 "21:07" + pad("Hello there", 45) + single(1);
    ASSERT_EQ(expected.size(), 136u);
    EXPECT_EQ(m.encode(), expected);
    const MessageIndexRecord back = MessageIndexRecord::decode(expected, 5);
    EXPECT_EQ(back.subject, "Hello there");
    EXPECT_EQ(back.to, "SAM SPADE");
    EXPECT_EQ(back.firstLine, 12.0f);
    EXPECT_EQ(back.encode(), expected);
}

TEST(MailRecords, HeadersHoldOnlyTheNextFreeValueAndKeepTheRest)
{
    const std::string idxTop = single(2) + std::string(132, 'x');
    MessageIndexRecord top = MessageIndexRecord::decode(idxTop, 1);
    EXPECT_EQ(top.nextFree, 2.0f);
    top.nextFree = 7;
    EXPECT_EQ(top.encode(), single(7) + std::string(132, 'x'));

    // Only four bytes are handed in, yet encode gives the full 104, filled up with zeros.
    MessageLineRecord datTop = MessageLineRecord::decode(single(99950), 1);
    EXPECT_EQ(datTop.nextFree, 99950.0f);
    EXPECT_EQ(datTop.encode(), single(99950) + zeros(100));
}

TEST(MailRecords, ALineRecordCarriesTheFileNextFreeItsContinuationAndText)
{
    MessageLineRecord l;
    l.nextFree = 5;
    l.continuation = kMoreLines;
    l.text = "Dear Sam,";
    const std::string expected = single(5) + single(99999) + pad("Dear Sam,", 96);
    EXPECT_EQ(l.encode(), expected);
    const MessageLineRecord back = MessageLineRecord::decode(expected, 3);
    EXPECT_EQ(back.continuation, kMoreLines);
    EXPECT_EQ(back.text, "Dear Sam,");
}

TEST(MailRecords, OnlyWholeNumbersInRangeAreRecordNumbers)
{
    // The highest number taken is 16777215, 2^24 - 1. From 2^24 on a float cannot tell all
    // neighbours apart: 16777217 rounds to 16777216. Minus zero compares equal to zero and gives
    // 0; an empty optional stands for a refused value.
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float value;
        std::optional<long> number;
    } cases[] = {
        {0.0f, 0L},   {2.0f, 2L},         {99999.0f, 99999L}, {16777215.0f, 16777215L}, {16777216.0f, {}},
        {-1.0f, {}},  {2.5f, {}},         {inf, {}},          {-inf, {}},               {std::nanf(""), {}},
        {-0.0f, 0L},
    };
    for (const auto& c : cases) EXPECT_EQ(mailNumber(c.value), c.number) << c.value;
}

}  // namespace
}  // namespace hw
