/*
 * Opens the caller's line and stacks filters on it, each taking ownership of the line below. From
 * the bottom up they are the raw line, bytes read ahead in the look for telnet, the telnet filter,
 * keys typed during the character set search, and UTF-8; all but the raw line are added only when
 * needed. settleCallerCharset works on the open line, so openCallerLine must have succeeded first.
 */
#include "platform/caller_line.h"

#include <poll.h>
#include <unistd.h>

#include "platform/caller_charset.h"
#include "platform/line_filters.h"

namespace hw {

namespace {

// What the caller's side sent first, within `waitMs`; empty when it said nothing.
std::string firstBytes(Line& line, int waitMs)
{
    pollfd p{line.inputFd(), POLLIN, 0};
    // No descriptor, a failed poll and a silent caller all count as nothing sent.
    if (p.fd < 0 || ::poll(&p, 1, waitMs) <= 0) return {};
    char buf[512];
    return std::string(buf, line.receive(buf, sizeof buf));
}

// The line in a word, for the sysop's status lines: with the character set it must fit
// the end of a row that already holds most of its 80 columns.
std::string lineWord(const CallerLine& c)
{
    // Telnet is tested first, since telnet over a socket would otherwise be called a socket.
    if (c.telnet) return "telnet";
    if (c.spec.kind == LineSpec::Kind::Device || c.spec.serialPort) return "serial";
    const int fd = c.line->inputFd();
    if (fd >= 0 && isSocket(fd)) return "socket";
    if (fd >= 0 && ::isatty(fd)) return "tty";
    return "pipe";
}

}  // namespace

CallerLine openCallerLine(const SerialRequest& request, const std::optional<ChosenLine>& chosen,
                          const LineOptions& options, const StandardInput& in)
{
    const LinePlan plan = planLine(chosen, options.telnet, request, in);
    CallerLine c;
    c.spec = plan.spec;
    OpenedLine opened = openRawLine(plan.spec, options.ignoreDcd);
    c.onControllingTerminal = opened.onControllingTerminal;
    if (!opened.line) {
        c.error = opened.error;
        if (!request.named.where.empty() && !chosen) c.error += " (" + request.named.where + ")";
        return c;
    }
    c.line = std::move(opened.line);
    c.found.line = plan.spec.text() + " (" + plan.why + ")";
    bool telnet = plan.telnet == LinePlan::Telnet::Yes;
    std::string telnetWhy = plan.telnetWhy;
    if (plan.telnet == LinePlan::Telnet::IfSpokenFirst) {
        std::string first = firstBytes(*c.line, options.answerWaitMs);
        // The cast matters where char is signed: telnet's command byte 255 would otherwise compare
        // as -1.
        telnet = !first.empty() && static_cast<unsigned char>(first[0]) == TelnetLine::kIac;
        if (telnet) telnetWhy = "its first bytes were telnet commands";
        else c.found.line += first.empty() ? ", no telnet (nothing came first)" : ", no telnet (its first bytes were not)";
        // The bytes looked at are put back before telnet is laid over the line, so the filter
        // still sees those commands.
        if (!first.empty()) c.line = std::make_unique<HeldInputLine>(std::move(c.line), std::move(first));
    }
    if (telnet) {
        auto t = std::make_unique<TelnetLine>(std::move(c.line), true);
        // The pointer stays good when further filters go on top, as they move the ownership and
        // not the object.
        c.telnet = t.get();
        c.line = std::move(t);
        c.found.line += ", telnet";
        if (telnetWhy != plan.why) c.found.line += " (" + telnetWhy + ")";
    }
    c.found.lineWord = lineWord(c);
    c.found.logged = plan.spec.text() + (telnet ? " telnet" : "");
    return c;
}

void settleCallerCharset(CallerLine& c, const SerialRequest& request, const LineOptions& options)
{
    CharsetFinding found;
    std::string typeahead;
    switch (options.charset) {
    case CharsetChoice::Utf8: found = {true, "--utf8"}; break;
    case CharsetChoice::Cp437: found = {false, "--cp437"}; break;
    case CharsetChoice::Find:
        found = findCallerCharset(*c.line, c.telnet, request.ansiCaller, options.answerWaitMs, typeahead);
        break;
    }
    // These keys have already been through the telnet filter, so they are held above it, but below
    // UTF-8, which still has to convert them.
    if (!typeahead.empty()) c.line = std::make_unique<HeldInputLine>(std::move(c.line), std::move(typeahead));
    if (found.utf8) c.line = std::make_unique<Utf8Line>(std::move(c.line));
    c.found.charset = std::string(found.utf8 ? "UTF-8" : "code page 437") + " (" + found.why + ")";
    c.found.charsetWord = found.utf8 ? "UTF-8" : "CP437";
}

}  // namespace hw
