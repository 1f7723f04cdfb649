// Choosing and opening the host line behind a COM port.
//
// A line is named by a short text: "stdio" (standard input and output), "fd:N" (an inherited
// descriptor: a socket or a terminal), a device path ("/dev/ttyUSB0"), or
// "listen:HOST:PORT" (wait for one telnet caller, then serve it). The program's
// --line option, else HEARTWYNDER_LINE, names the line for whatever COM port the drop
// file gives; without either, a drop file's "COM0:STDIO", "COM0:SOCKETn" or
// "COM0:HANDLEn" names one; else COMn is /dev/ttyS<n-1>.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/line.h"
#include "platform/port_bus.h"

namespace hw {

struct LineSpec {
    enum class Kind { Stdio, Descriptor, Device, Listen } kind = Kind::Stdio;
    int fd = -1;
    std::string path;           // a device
    std::string host, port;     // a listener
    std::string text() const;   // as it would be written
};

// Nothing when the text names no line.
std::optional<LineSpec> parseLineSpec(std::string_view text);

// The line for a port: the one chosen on the command line or in the environment, else
// the one the drop file names, else the port's serial device.
LineSpec lineForPort(const std::optional<LineSpec>& chosen, const SerialRequest& request);

struct LineOptions {
    bool telnet = false;     // speak telnet on a socket or stdio line (listen: always does)
    bool utf8 = false;       // the caller's terminal takes UTF-8
    bool ignoreDcd = false;  // a serial cable without carrier detect
};

struct OpenedLine {
    std::unique_ptr<Line> line;  // nothing when it could not be opened
    std::string error;
    // The caller is on the terminal the program was started from: the local console
    // must not use it.
    bool onControllingTerminal = false;
};

// Opens the line; a listener waits here for its caller (or a hang-up signal, or the
// sysop's Ctrl-C), saying on standard error where it listens.
OpenedLine openHostLine(const LineSpec& spec, const LineOptions& options);

}  // namespace hw
