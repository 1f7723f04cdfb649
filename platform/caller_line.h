// Opening the caller's line at the start of a call, in two steps: the line the plan
// names (platform/line_plan.h), with telnet over it when the plan says so (for a socket
// on standard input, when its first bytes are telnet commands); then, once the local
// console has let go of a terminal the caller is on, the caller's character set
// (platform/caller_charset.h, or as --utf8 and --cp437 say).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/host_lines.h"
#include "platform/line_plan.h"
#include "platform/port_bus.h"
#include "platform/telnet_line.h"

namespace hw {

struct CallerLine {
    std::unique_ptr<Line> line;  // nothing when it could not be opened
    std::string error;
    LineSpec spec;
    // The caller is on the terminal the program was started from: the local console
    // must not use it.
    bool onControllingTerminal = false;
    TelnetLine* telnet = nullptr;  // the line's telnet filter, if it speaks telnet
    FittedLine found;              // what was found, for the sysop
};

CallerLine openCallerLine(const SerialRequest& request, const std::optional<ChosenLine>& chosen,
                          const LineOptions& options, const StandardInput& in);
// Finds the caller's character set (or takes the options' word for it) and puts the
// UTF-8 filter over the line when it is UTF-8; the caller's keys typed meanwhile wait
// for the door.
void settleCallerCharset(CallerLine& caller, const SerialRequest& request, const LineOptions& options);

}  // namespace hw
