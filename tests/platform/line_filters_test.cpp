// The UTF-8 and held-input filters over a line the test plays.
#include <gtest/gtest.h>

#include "platform/line_filters.h"
#include "tests/support/wire_line.h"

namespace hw {
namespace {

using test::readAll;
using test::Wire;
using test::WireLine;

TEST(Utf8Line, SendsGlyphsAsUtf8AndLeavesControlsAndEscapesAlone)
{
    Wire w;
    Utf8Line u(std::make_unique<WireLine>(w));
    u.send(std::string("\x1b[0;1;31m\x03\x03> \xc9\xcd\xbb\r\n\a\b\f\x01\x7f\xe1\xff", 25));
    EXPECT_EQ(w.fromDoor, "\x1b[0;1;31m\xe2\x99\xa5\xe2\x99\xa5> \xe2\x95\x94\xe2\x95\x90\xe2\x95\x97\r\n\a\b\f"
                          "\xe2\x98\xba\xe2\x8c\x82\xc3\x9f\xc2\xa0");
}

TEST(Utf8Line, ReadsUtf8AsCodePage437AndDropsWhatItHasNot)
{
    Wire w;
    Utf8Line u(std::make_unique<WireLine>(w));
    w.toDoor = "a\xc3\xa9\xe2\x82\xac\xc3" "b\r";  // a, e-acute, euro sign, a cut sequence, b, CR
    EXPECT_EQ(readAll(u), "a\x82" "b\r");
}

TEST(HeldInputLine, GivesBackWhatWasHeldBeforeAnythingNewer)
{
    Wire w;
    w.toDoor = "new";
    HeldInputLine h(std::make_unique<WireLine>(w), "held ");
    EXPECT_EQ(readAll(h, 3), "held new");
    h.send("out");
    EXPECT_EQ(w.fromDoor, "out");
}

}  // namespace
}  // namespace hw
