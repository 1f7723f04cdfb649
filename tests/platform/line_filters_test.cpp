// The telnet and UTF-8 filters over a line the test plays.
#include <gtest/gtest.h>

#include "platform/line_filters.h"

namespace hw {
namespace {

struct Wire {
    std::string toDoor, fromDoor;
};

class WireLine final : public Line {
public:
    explicit WireLine(Wire& w) : w_(w) {}
    std::size_t receive(char* into, std::size_t size) override
    {
        const std::size_t n = std::min(size, w_.toDoor.size());
        w_.toDoor.copy(into, n);
        w_.toDoor.erase(0, n);
        return n;
    }
    void send(std::string_view b) override { w_.fromDoor.append(b); }
    void flush(int) override {}
    std::size_t pending() const override { return 0; }
    ModemLines modemLines() override { return {}; }

private:
    Wire& w_;
};

std::string readAll(Line& l, std::size_t chunk = 64)
{
    std::string got(chunk, '\0');
    std::string all;
    for (std::size_t n; (n = l.receive(got.data(), got.size())) > 0;) all.append(got, 0, n);
    return all;
}

TEST(TelnetLine, DoublesIacOnOutput)
{
    Wire w;
    TelnetLine t(std::make_unique<WireLine>(w), false);
    t.send(std::string("a\xff" "b\xff\xff", 5));
    EXPECT_EQ(w.fromDoor, std::string("a\xff\xff" "b\xff\xff\xff\xff", 8));
}

TEST(TelnetLine, InputLosesEveryCommandEvenSplitAcrossReads)
{
    Wire w;
    TelnetLine t(std::make_unique<WireLine>(w), false);
    // A window-size subnegotiation, an IAC IAC, NOP, AYT, a refused option and a CR NUL.
    const std::string in = std::string("\xff\xfa\x1f\x00\x50\x00\x18\xff\xf0", 9) + "x\xff\xffy\xff\xf1\xff\xf6z" +
                           "\xff\xfb\x18" + std::string("\r\0q", 3);
    std::string got;
    for (char c : in) {  // a byte at a time: every state must survive a split
        w.toDoor.push_back(c);
        got += readAll(t);
    }
    EXPECT_EQ(got, "x\xffyz\rq");
    EXPECT_EQ(w.fromDoor, "\xff\xfe\x18");  // DONT TERMINAL-TYPE
}

TEST(TelnetLine, AnswersOnlyWhatChangesSoNoNegotiationLoops)
{
    Wire w;
    TelnetLine t(std::make_unique<WireLine>(w), true);
    w.fromDoor.clear();
    w.toDoor = "\xff\xfd\x01\xff\xfd\x01\xff\xfe\x01\xff\xfe\x01\xff\xfd\x05";  // DO ECHO twice, DONT ECHO twice, DO STATUS
    EXPECT_EQ(readAll(t), "");
    EXPECT_EQ(w.fromDoor, "\xff\xfc\x01\xff\xfc\x05");  // WONT ECHO once, WONT STATUS
}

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

}  // namespace
}  // namespace hw
