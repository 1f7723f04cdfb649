/*
 * Tries the door's keyboard routines one at a time on a local session with a virtual clock. A test
 * queues keys with type() or press(), calls a routine, and looks at its result, at the echo in
 * console.written and at the session's fields. Each test gets a fresh KitFixture, so no key or
 * setting carries over.
 */
#include <gtest/gtest.h>

#include "doorlayer/call_end.h"
#include "doorlayer/input.h"
#include "doorlayer/output.h"
#include "doorlayer/time_limit.h"
#include "doorlayer/utilities.h"
#include "tests/doorlayer/kit_fixture.h"
#include "tests/support/case_names.h"

namespace hw {
namespace {

class Input : public ::testing::Test, protected KitFixture {};

TEST_F(Input, GetlineTakesAtMostItsLengthInCapitals)
{
    type("abcdefg\r");
    EXPECT_EQ(GETLINE(kit, 5), "ABCDE");
    EXPECT_EQ(console.written, "ABCDE\r\n");
}

TEST_F(Input, GetlineKeepsCaseWhenAskedAndTrimsTheResult)
{
    kit.session.keepCase = 1;
    type("ab  \r");
    EXPECT_EQ(GETLINE(kit, 10), "ab");
}

TEST_F(Input, GetlineBackspaceStopsAtTheStartAndDelIsNoEraseKey)
{
    // The first backspace finds nothing to erase; x is typed and erased; the next backspace is at
    // the start again; then y and z stay, with DEL ignored between them.
    type("\bx\b\by\x7fz\r");
    EXPECT_EQ(GETLINE(kit, 5), "YZ");
}

TEST_F(Input, GetlineKeepsWhatTheBufferHeldWhereNothingWasTyped)
{
    // With a string in place of a length, the routine edits that string, and untouched positions
    // keep their characters.
    std::string buffer = "12345";
    type("a\r");
    GETLINE(kit, buffer);
    EXPECT_EQ(buffer, "A2345");
}

TEST_F(Input, GetkeyFoldsCaseUnlessKeptOrChatting)
{
    type("aa");
    EXPECT_EQ(GETKEY(kit), 'A');
    kit.session.chatActive = 1;
    EXPECT_EQ(GETKEY(kit), 'a');
    EXPECT_EQ(GETKEY(kit), 0);
}

TEST_F(Input, SysopKeysChangeTimeAndStatus)
{
    press(scan::Up);
    press(scan::Up);
    EXPECT_EQ(GETKEY(kit), 0);
    EXPECT_EQ(GETKEY(kit), 0);
    // Each Up adds five minutes and is used up by the poll, which therefore returns 0.
    EXPECT_EQ(kit.session.timeAdjust, 10);
    // The next poll already counts the ten minutes.
    GETKEY(kit);
    // The fixture's 60 minutes plus the ten.
    EXPECT_EQ(kit.session.minutesLeft, 70);
    press(scan::End);
    EXPECT_EQ(GETKEY(kit), kStatusSwitched);
    EXPECT_EQ(console.video().rowText(24).substr(0, 30), "            [F5] = Dos Shell  ");
    press(scan::CtrlF10);
    EXPECT_EQ(GETKEY(kit), 359);
    press(scan::F1);
    EXPECT_EQ(GETKEY(kit), 0);
}

TEST_F(Input, PresskeyWaitsForAPrintableKeyAndErasesItself)
{
    console.keys.push_back(extendedKey(scan::F1));
    // F1 and the control character are passed over; only the x ends the wait.
    type("\x01x");
    PRESSKEY(kit);
    EXPECT_EQ(console.written, "Press [Any Key] To Continue " + [] {
        std::string s;
        // One erase for each of the prompt's 28 characters.
        for (int i = 0; i < 28; ++i) s += "\b \b";
        return s;
    }());
    EXPECT_TRUE(console.keys.empty());
}

TEST_F(Input, NoResponseEndsTheCallAfter240Seconds)
{
    kit.session.sessionStart = kit.session.lastActivity = GETTIME(kit);
    clock.advance(240'000);
    NORESPONSE(kit);  // exactly 240 seconds: still within
    clock.advance(1000);
    // The end of a call is thrown as a CallEnd, so returning normally is the failure here.
    try {
        NORESPONSE(kit);
        FAIL() << "the call went on";
    } catch (const CallEnd& e) {
        EXPECT_EQ(e.code, ExitCode::Leave);
    }
    EXPECT_NE(console.written.find("No Response In 4 Minutes!"), std::string::npos);
}

struct TrimCase {
    const char* name;
    std::string in, out;
};
class Trimstr : public ::testing::TestWithParam<TrimCase> {};
TEST_P(Trimstr, RemovesTrailingBlanksAndAFinalNul) { EXPECT_EQ(TRIMSTR(GetParam().in), GetParam().out); }
// Texts with a NUL are given their length, as a literal would otherwise stop there. The final NUL
// goes first, then the blanks before it.
INSTANTIATE_TEST_SUITE_P(Cases, Trimstr,
                         ::testing::Values(TrimCase{"BlanksAndANul", std::string("ab  \0", 5), "ab"},
                                           TrimCase{"Empty", "", ""}, TrimCase{"LeadingBlanksStay", "  a", "  a"},
                                           TrimCase{"ANulInsideStays", std::string("a\0b", 3), std::string("a\0b", 3)}),
                         test::namedBy(&TrimCase::name));

}  // namespace
}  // namespace hw
