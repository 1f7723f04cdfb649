#include "platform/caller_charset.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <functional>

namespace hw {

namespace {

// The terminal types BBS terminal programs give (compared in capitals).
constexpr std::string_view kBbsTerminalTypes[] = {
    "ANSI", "ANSI-BBS", "PC-ANSI", "PCANSI", "SYNCTERM", "NETRUNNER", "QODEM", "CTERM", "AVATAR",
};

constexpr char kEsc = '\x1b';
// ESC [ 9999 ; 9999 R: anything longer is not a terminal's report.
constexpr std::size_t kLongestReport = 12;

std::string capitals(std::string_view s)
{
    std::string u(s);
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return u;
}

// Reads the line until `done` or until `waitMs` have passed, handing what the caller
// sends to `take`; what the filters answer meanwhile goes out at once. A line that
// drops ends the wait: the call finds it gone at its first look.
void readUntil(Line& line, int waitMs, const std::function<bool()>& done, const std::function<void(std::string_view)>& take)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    constexpr int kFlushMs = 50, kLookMs = 100;
    line.flush(kFlushMs);
    char buf[512];
    // A telnet line gives nothing for bytes that were all commands: only a second look
    // that finds nothing means that nothing came.
    int emptyLooks = 0;
    while (!done() && line.modemLines().dcd) {
        const std::size_t n = line.receive(buf, sizeof buf);
        line.flush(kFlushMs);
        if (n > 0) take(std::string_view(buf, n));
        if (done()) break;
        if (n > 0 || ++emptyLooks < 2) continue;
        emptyLooks = 0;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        // A line without a descriptor cannot be waited on: it is looked at again soon.
        pollfd p{line.inputFd(), POLLIN, 0};
        ::poll(&p, p.fd >= 0 ? 1 : 0, static_cast<int>(std::min<long long>(left, p.fd >= 0 ? kLookMs : 1)));
    }
}

}  // namespace

bool isBbsTerminalType(std::string_view name)
{
    const std::string u = capitals(name);
    return std::find(std::begin(kBbsTerminalTypes), std::end(kBbsTerminalTypes), u) != std::end(kBbsTerminalTypes);
}

std::optional<CharsetFinding> charsetFromTelnet(const TelnetLine::TerminalAnswers& a)
{
    if (a.charsetChosen && isUtf8Name(*a.charsetChosen))
        return CharsetFinding{true, "the client took UTF-8 by telnet CHARSET"};
    if (a.charsetChosen && isCp437Name(*a.charsetChosen))
        return CharsetFinding{false, "the client took " + *a.charsetChosen + " by telnet CHARSET"};
    if (a.terminalType && isBbsTerminalType(*a.terminalType))
        return CharsetFinding{false, "the terminal type is " + *a.terminalType};
    return std::nullopt;
}

CharsetFinding charsetFromCursorColumn(int column)
{
    if (column == 2) return {true, "the probe's two-byte character took one column"};
    if (column == 3) return {false, "the probe's two-byte character took two columns"};
    return {false, "the cursor report after the probe said column " + std::to_string(column)};
}

void CursorReportScanner::feed(std::string_view bytes, std::string& rest)
{
    for (const char c : bytes) {
        if (column_) {
            rest.push_back(c);
            continue;
        }
        if (stage_ == 0) {
            if (c == kEsc) {
                partial_.assign(1, c);
                stage_ = 1;
            } else {
                rest.push_back(c);
            }
            continue;
        }
        const bool digit = c >= '0' && c <= '9';
        bool fits = false;
        if (stage_ == 1) {
            fits = c == '[';
            stage_ = 2;
        } else if (stage_ == 2 || stage_ == 3) {
            fits = digit || (c == ';' && stage_ == 3);
            stage_ = digit ? 3 : 4;
            value_ = 0;
        } else if (digit && value_ < 10000) {
            fits = true;
            value_ = value_ * 10 + (c - '0');
            stage_ = 5;
        } else if (c == 'R' && stage_ == 5) {
            column_ = value_;
            partial_.clear();
            stage_ = 0;
            continue;
        }
        if (fits && partial_.size() < kLongestReport) {
            partial_.push_back(c);
            continue;
        }
        // Not a report after all: those bytes were the caller's, and an ESC may begin one.
        rest += partial_;
        partial_.clear();
        stage_ = 0;
        feed(std::string_view(&c, 1), rest);
    }
}

void CursorReportScanner::finish(std::string& rest)
{
    rest += partial_;
    partial_.clear();
    stage_ = 0;
}

CharsetFinding findCallerCharset(Line& line, TelnetLine* telnet, bool ansiCaller, int waitMs, std::string& typeahead)
{
    const auto keep = [&](std::string_view bytes) { typeahead.append(bytes); };
    if (telnet) {
        telnet->askAboutTerminal();
        readUntil(
            line, waitMs,
            [&] {
                const auto& a = telnet->answers();
                return a.settled() || (a.charsetChosen && isUtf8Name(*a.charsetChosen));
            },
            keep);
        if (auto found = charsetFromTelnet(telnet->answers())) return *found;
    }
    if (!ansiCaller) return {false, "a plain caller's terminal is not probed"};
    CursorReportScanner scanner;
    line.send(kCharsetProbe);
    readUntil(
        line, waitMs, [&] { return scanner.column().has_value(); },
        [&](std::string_view bytes) { scanner.feed(bytes, typeahead); });
    scanner.finish(typeahead);
    // Blanks over what the probe drew: one column or two.
    const int drawn = scanner.column() ? std::clamp(*scanner.column() - 1, 0, 2) : 2;
    line.send("\r" + std::string(static_cast<std::size_t>(drawn), ' ') + "\r");
    line.flush(50);
    if (!scanner.column()) return {false, "no answer to the cursor probe"};
    return charsetFromCursorColumn(*scanner.column());
}

}  // namespace hw
