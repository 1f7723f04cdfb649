// What the caller's terminal shows, found at the start of a call, in this order:
//
// 1. a telnet client that agrees to CHARSET (RFC 2066) is asked for UTF-8, and says;
// 2. a telnet client that gives a BBS terminal program's terminal type (TTYPE) shows
//    code page 437 itself;
// 3. an ANSI caller's terminal is probed once: a character that takes one column in
//    UTF-8 and two in code page 437, a request for the cursor position, and blanks over
//    what the probe drew. A plain caller is never probed;
// 4. otherwise, and when nothing answers in time, code page 437 (what BBS callers
//    mostly run).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/telnet_line.h"

namespace hw {

struct CharsetFinding {
    bool utf8 = false;
    std::string why;  // for the sysop: "the terminal type is SYNCTERM"
};

// The terminal types BBS terminal programs give, which show code page 437 themselves.
bool isBbsTerminalType(std::string_view name);

// What the telnet client's answers settle; nothing when they leave it open.
std::optional<CharsetFinding> charsetFromTelnet(const TelnetLine::TerminalAnswers& answers);

// "é" as UTF-8 (two bytes, two columns of code page 437), then "where is the cursor?",
// from the start of the line.
inline constexpr std::string_view kCharsetProbe = "\r\xc3\xa9\x1b[6n";
CharsetFinding charsetFromCursorColumn(int column);

// Picks the first cursor position report (ESC [ row ; column R) out of what a terminal
// sends, in pieces as they come; every other byte is the caller's and goes on.
class CursorReportScanner {
public:
    // Appends to `rest` what is not part of the report.
    void feed(std::string_view bytes, std::string& rest);
    // The end of the wait: a report begun and not finished was the caller's too.
    void finish(std::string& rest);
    std::optional<int> column() const { return column_; }

private:
    std::string partial_;
    int stage_ = 0;  // 1 after ESC, 2 after "[", 3 in the row, 4 after ";", 5 in the column
    int value_ = 0;
    std::optional<int> column_;
};

// Asks the caller's terminal over the open line: the telnet questions when `telnet` is
// the line's telnet filter, then the probe when the caller takes ANSI; each round waits
// up to `waitMs`. What the caller typed meanwhile is added to `typeahead`.
CharsetFinding findCallerCharset(Line& line, TelnetLine* telnet, bool ansiCaller, int waitMs, std::string& typeahead);

}  // namespace hw
