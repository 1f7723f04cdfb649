// The telnet filter over a line the test plays: what reaches the door of the client's
// bytes, what the door answers, and what it asks of the client's terminal.
#include <gtest/gtest.h>

#include "platform/telnet_line.h"
#include "tests/support/case_names.h"
#include "tests/support/scripted_telnet_client.h"
#include "tests/support/wire_line.h"

namespace hw {
namespace {

using test::readAll;
using test::ScriptedTelnetClient;
using test::Wire;
using test::WireLine;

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
                           "\xff\xfb\x22" + std::string("\r\0q", 3);
    std::string got;
    for (char c : in) {  // a byte at a time: every state must survive a split
        w.toDoor.push_back(c);
        got += readAll(t);
    }
    EXPECT_EQ(got, "x\xffyz\rq");
    EXPECT_EQ(w.fromDoor, "\xff\xfe\x22");  // DONT LINEMODE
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

// A client that says yes to everything, as the system's telnet client does, goes to
// character mode with the door echoing; once both sides agree nothing more is said.
TEST(TelnetLine, OffersEchoSuppressGoAheadAndBinaryAndThenFallsSilent)
{
    ScriptedTelnetClient client({});
    Wire w;
    TelnetLine t(std::make_unique<WireLine>(w, [&](std::string_view b) { return client.take(b); }), true);
    EXPECT_EQ(client.commands, (std::vector<std::string>{"WILL 1", "WILL 3", "WILL 0", "DO 3", "DO 0"}));
    const std::size_t sent = w.fromDoor.size();
    EXPECT_EQ(readAll(t), "");
    EXPECT_EQ(w.fromDoor.size(), sent) << "the door answered an answer";
    EXPECT_EQ(w.toDoor, "");
}

struct RequestCase {
    const char* what;
    std::string request;  // after IAC SB CHARSET REQUEST
    std::string reply;    // after IAC SB CHARSET
    std::optional<std::string> chosen;
};

class ClientsCharsetRequest : public ::testing::TestWithParam<RequestCase> {};

// A client may ask first (it sent WILL CHARSET): the door takes UTF-8 when offered, else
// code page 437 by any of its names, else none.
TEST_P(ClientsCharsetRequest, IsAnsweredWithTheDoorsChoice)
{
    Wire w;
    TelnetLine t(std::make_unique<WireLine>(w), false);
    w.toDoor = "\xff\xfb\x2a\xff\xfa\x2a\x01" + GetParam().request + "\xff\xf0";
    EXPECT_EQ(readAll(t), "");
    EXPECT_EQ(w.fromDoor, "\xff\xfd\x2a\xff\xfa\x2a" + GetParam().reply + "\xff\xf0");
    EXPECT_EQ(t.answers().charsetChosen, GetParam().chosen);
    EXPECT_TRUE(t.answers().charsetAgreed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClientsCharsetRequest,
    ::testing::Values(RequestCase{"Utf8AmongOthers", " ISO-8859-1 utf-8 IBM437", "\x02utf-8", "utf-8"},
                      RequestCase{"Cp437ByItsName", ";ISO-8859-1;IBM437", "\x02IBM437", "IBM437"},
                      RequestCase{"TranslationTableOffered", "[TTABLE ]\x01;CP437", "\x02" "CP437", "CP437"},
                      RequestCase{"NoneTheDoorKnows", ";KOI8-R;ISO-8859-5", "\x03", std::nullopt}),
    test::namedBy(&RequestCase::what));

struct AskCase {
    const char* what;
    ScriptedTelnetClient::Script client;
    std::optional<std::string> chosen;
    bool rejected;
    std::optional<std::string> terminalType;
    bool settled;
};

class AskingAboutTheTerminal : public ::testing::TestWithParam<AskCase> {};

// The door asks CHARSET (for UTF-8), TTYPE and a timing mark at once; the mark's answer
// says the client has answered everything before it.
TEST_P(AskingAboutTheTerminal, GathersTheClientsAnswers)
{
    const AskCase& c = GetParam();
    ScriptedTelnetClient client(c.client);
    Wire w;
    TelnetLine t(std::make_unique<WireLine>(w, [&](std::string_view b) { return client.take(b); }), true);
    t.askAboutTerminal();
    for (int round = 0; round < 4; ++round) readAll(t);  // each round answers the last
    const TelnetLine::TerminalAnswers& a = t.answers();
    EXPECT_EQ(a.charsetChosen, c.chosen);
    EXPECT_EQ(a.charsetRejected, c.rejected);
    EXPECT_EQ(a.terminalType, c.terminalType);
    EXPECT_EQ(a.settled(), c.settled);
    EXPECT_EQ(w.toDoor, "");
}

ScriptedTelnetClient::Script client(std::optional<std::string> charset, std::optional<std::string> ttype,
                                    bool mark = true)
{
    ScriptedTelnetClient::Script s;
    s.charset = std::move(charset);
    s.terminalType = std::move(ttype);
    s.answersTimingMark = mark;
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AskingAboutTheTerminal,
    ::testing::Values(AskCase{"TakesUtf8", client("UTF-8", "XTERM"), "UTF-8", false, "XTERM", true},
                      AskCase{"HasNoneOfTheDoors", client("KOI8-R", "SYNCTERM"), std::nullopt, true, "SYNCTERM", true},
                      AskCase{"RefusesBoth", client(std::nullopt, std::nullopt), std::nullopt, false, std::nullopt, true},
                      AskCase{"NeverAnswersTheMark", client(std::nullopt, "ANSI", false), std::nullopt, false, "ANSI",
                              false}),
    test::namedBy(&AskCase::what));

}  // namespace
}  // namespace hw
