// Finding what the caller's terminal shows: the telnet client's answers, the probe of
// the cursor, and what a caller types meanwhile.
#include <gtest/gtest.h>

#include "platform/caller_charset.h"
#include "tests/support/case_names.h"
#include "tests/support/scripted_telnet_client.h"
#include "tests/support/wire_line.h"

namespace hw {
namespace {

using test::ScriptedTelnetClient;
using test::Wire;
using test::WireLine;
using Terminal = ScriptedTelnetClient::Terminal;

// The peer answers every send at once, so only a question nobody answers waits; that
// wait is short, and what it finds does not depend on its length.
constexpr int kWaitMs = 20;

// The reason in why is compared word for word, so a case proves which step decided, not just the
// result.
struct FindCase {
    const char* what;
    ScriptedTelnetClient::Script client;
    bool ansi;
    bool utf8;
    std::string why;
    bool probed;
};

ScriptedTelnetClient::Script telnetClient(std::optional<std::string> charset, std::optional<std::string> ttype,
                                          Terminal terminal, bool mark = true)
{
    ScriptedTelnetClient::Script s;
    s.charset = std::move(charset);
    s.terminalType = std::move(ttype);
    s.terminal = terminal;
    s.answersTimingMark = mark;
    return s;
}

// With telnet false the test below does not wrap the line in a TelnetLine, so findCallerCharset
// gets a null telnet and has only the probe to go by.
ScriptedTelnetClient::Script plainTerminal(Terminal terminal)
{
    ScriptedTelnetClient::Script s;
    s.telnet = false;
    s.terminal = terminal;
    return s;
}

class FindingTheCharset : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindingTheCharset, AsksInTurnAndKeepsWhatTheCallerTyped)
{
    const FindCase& c = GetParam();
    ScriptedTelnetClient client(c.client);
    Wire w;
    w.toDoor = "x";  // typed by the caller before the door asked anything
    // Bytes the door sends go to client.take(), and what it returns is the client's answer, so the
    // exchange needs no thread. The lambda refers to client, which is declared before line and so
    // outlives it.
    std::unique_ptr<Line> line = std::make_unique<WireLine>(w, [&](std::string_view b) { return client.take(b); });
    // Only borrowed: after the moves line owns the TelnetLine, which in turn owns the WireLine. It
    // stays null for a caller without telnet.
    TelnetLine* telnet = nullptr;
    if (c.client.telnet) {
        auto t = std::make_unique<TelnetLine>(std::move(line), true);
        telnet = t.get();
        line = std::move(t);
    }
    std::string typeahead;
    const CharsetFinding found = findCallerCharset(*line, telnet, c.ansi, kWaitMs, typeahead);
    EXPECT_EQ(found.utf8, c.utf8);
    EXPECT_EQ(found.why, c.why);
    // The x was waiting before the first question, so it arrives ahead of the client's answers and
    // must be handed back alone, with none of them mixed in.
    EXPECT_EQ(typeahead, "x");
    const bool probed = client.shown().find("\x1b[6n") != std::string::npos;
    EXPECT_EQ(probed, c.probed);
    if (probed) {
        // What the probe drew is blanked, and the cursor is back at the start of its line.
        const std::string blanks = found.utf8 ? "\r \r" : "\r  \r";
        EXPECT_EQ(client.shown().substr(client.shown().size() - blanks.size()), blanks);
        EXPECT_EQ(client.column(), 1);
    }
}

// The first client takes UTF-8 although its terminal is code page 437, and the second calls itself
// SyncTERM on a UTF-8 one. Their results show that CHARSET and the terminal type each settle the
// matter before the probe, while KOI8-R with VT100 settles nothing and leaves it to the probe.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindingTheCharset,
    ::testing::Values(
        FindCase{"CharsetTakesUtf8", telnetClient("UTF-8", "XTERM", Terminal::Cp437), true, true,
                 "the client took UTF-8 by telnet CHARSET", false},
        FindCase{"BbsTerminalType", telnetClient(std::nullopt, "SyncTERM", Terminal::Utf8), true, false,
                 "the terminal type is SyncTERM", false},
        FindCase{"Utf8TerminalBehindTelnet", telnetClient(std::nullopt, "XTERM-256COLOR", Terminal::Utf8), true, true,
                 "the probe's two-byte character took one column", true},
        FindCase{"Cp437TerminalBehindTelnet", telnetClient("KOI8-R", "VT100", Terminal::Cp437), true, false,
                 "the probe's two-byte character took two columns", true},
        FindCase{"SilentTelnetClient", telnetClient(std::nullopt, std::nullopt, Terminal::Utf8, false), true, true,
                 "the probe's two-byte character took one column", true},
        FindCase{"Utf8TerminalWithoutTelnet", plainTerminal(Terminal::Utf8), true, true,
                 "the probe's two-byte character took one column", true},
        FindCase{"Cp437TerminalWithoutTelnet", plainTerminal(Terminal::Cp437), true, false,
                 "the probe's two-byte character took two columns", true},
        FindCase{"Unanswered", plainTerminal(Terminal::Silent), true, false, "no answer to the cursor probe", true},
        FindCase{"PlainCallerIsNeverProbed", telnetClient(std::nullopt, "XTERM", Terminal::Utf8), false, false,
                 "a plain caller's terminal is not probed", false}),
    test::namedBy(&FindCase::what));

TEST(BbsTerminalTypes, AreKnownInAnyLetterCase)
{
    for (const char* name : {"ANSI", "ansi-bbs", "SyncTERM", "PC-ANSI"}) EXPECT_TRUE(isBbsTerminalType(name)) << name;
    for (const char* name : {"XTERM", "xterm-256color", "VT100", "LINUX", "SCREEN", ""})
        EXPECT_FALSE(isBbsTerminalType(name)) << name;
}

// A report is ESC [ row ; column R, and column is its second number, or empty when no whole report
// was found. What remains in rest is the caller's own typing.
struct ReportCase {
    const char* what;
    std::vector<std::string> pieces;
    std::string rest;
    std::optional<int> column;
};

class CursorReports : public ::testing::TestWithParam<ReportCase> {};

TEST_P(CursorReports, ArePickedOutOfTheCallersBytes)
{
    CursorReportScanner scanner;
    std::string rest;
    for (const std::string& piece : GetParam().pieces) scanner.feed(piece, rest);
    // A sequence that may still become a report is held back between calls to feed(). finish()
    // gives up waiting and releases it, which is how the bytes of CutShort get into rest.
    scanner.finish(rest);
    EXPECT_EQ(rest, GetParam().rest);
    EXPECT_EQ(scanner.column(), GetParam().column);
}

// InPieces breaks one report over four reads and still yields "ab" and column 2. In
// AfterALoneEscape the second escape shows that the first began no report, so the first goes to
// rest. Once one report is taken, a later one passes through as input, and a row of ten digits is
// too long, so that sequence stays whole in rest.
INSTANTIATE_TEST_SUITE_P(
    Cases, CursorReports,
    ::testing::Values(ReportCase{"Alone", {"\x1b[12;3R"}, "", 3},
                      ReportCase{"AmongKeys", {"ab\x1b[1;2Rcd"}, "abcd", 2},
                      ReportCase{"InPieces", {"a\x1b[", "1;", "2", "Rb"}, "ab", 2},
                      ReportCase{"AfterAnArrowKey", {"\x1b[A\x1b[5;3R"}, "\x1b[A", 3},
                      ReportCase{"AfterALoneEscape", {"\x1b", "\x1b[1;2R"}, "\x1b", 2},
                      ReportCase{"OnlyTheFirst", {"\x1b[1;2R\x1b[1;3R"}, "\x1b[1;3R", 2},
                      ReportCase{"CutShort", {"\x1b[1;"}, "\x1b[1;", std::nullopt},
                      ReportCase{"TooLong", {"\x1b[1234567890;2R"}, "\x1b[1234567890;2R", std::nullopt}),
    test::namedBy(&ReportCase::what));

}  // namespace
}  // namespace hw
