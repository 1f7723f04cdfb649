// Which host line a call gets, decided in one place. In this order:
//
// 1. the line the program's options name (--line, else HEARTWYNDER_LINE);
// 2. the line the drop file names: DOOR.SYS's COM0:STDIO, COM0:SOCKETn or COM0:HANDLEn,
//    DOOR32.SYS's comm type 1 (a serial port) or 2 (a telnet socket) with its handle;
// 3. a socket on standard input, which several BBSes hand a door, speaking telnet when
//    its first bytes are telnet commands;
// 4. a terminal on standard input that is not the door's own controlling terminal (a
//    BBS that runs the door on the caller's pseudo-terminal);
// 5. the COM port's serial device, /dev/ttyS<n-1>.
//
// --telnet makes any socket, stdio or descriptor line speak telnet; a listener always
// does, a serial device never.
#pragma once

#include <optional>
#include <string>

#include "platform/host_lines.h"
#include "platform/port_bus.h"

namespace hw {

// What standard input is, as far as the plan needs to know.
struct StandardInput {
    bool socket = false;
    bool terminal = false;
    bool controllingTerminal = false;  // the terminal the program was started from
};
StandardInput lookAtStandardInput();

// A line the program's options name, and the option that named it.
struct ChosenLine {
    LineSpec spec;
    std::string by;  // "--line", "HEARTWYNDER_LINE"
};

struct LinePlan {
    LineSpec spec;
    enum class Telnet { No, Yes, IfSpokenFirst } telnet = Telnet::No;
    std::string why;        // how the line was chosen, for the sysop: "DOOR32.SYS comm type 2"
    std::string telnetWhy;  // why it speaks telnet: "--telnet"
};

LinePlan planLine(const std::optional<ChosenLine>& chosen, bool telnetOption, const SerialRequest& request,
                  const StandardInput& in);

}  // namespace hw
