// Naming and opening the host line behind a COM port.
//
// A line is named by a short text: "stdio" (standard input and output), "fd:N" (an inherited
// descriptor: a socket or a terminal), a device path ("/dev/ttyUSB0"), or
// "listen:HOST:PORT" (wait for one telnet caller, then serve it). Which line a call
// gets when no option names one is decided in platform/line_plan.h; the whole of
// opening the caller's line, the telnet talk and the character set with it, is
// platform/caller_line.h.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/line.h"

namespace hw {

struct LineSpec {
    enum class Kind { Stdio, Descriptor, Device, Listen } kind = Kind::Stdio;
    int fd = -1;
    bool serialPort = false;    // a descriptor that is a serial port: driven as a device
    std::string path;           // a device
    std::string host, port;     // a listener
    std::string text() const;   // as it would be written
};

// Nothing when the text names no line.
std::optional<LineSpec> parseLineSpec(std::string_view text);

// What the caller's terminal shows: found at the start of the call, or as an option says.
enum class CharsetChoice { Find, Utf8, Cp437 };

struct LineOptions {
    bool telnet = false;     // speak telnet on a socket or stdio line (listen: always does)
    CharsetChoice charset = CharsetChoice::Find;
    bool ignoreDcd = false;  // a serial cable without carrier detect
    // How long the start of a call waits for the caller's side: to speak first (a socket
    // on standard input), and to answer each round of the door's questions about its
    // terminal. A caller who answers ends the wait at once.
    static constexpr int kDefaultAnswerWaitMs = 1000;
    int answerWaitMs = kDefaultAnswerWaitMs;
};

struct OpenedLine {
    std::unique_ptr<Line> line;  // nothing when it could not be opened
    std::string error;
    // The caller is on the terminal the program was started from: the local console
    // must not use it.
    bool onControllingTerminal = false;
};

// Opens the line as it is named, with no filter over it; a listener waits here for its
// caller (or a hang-up signal, or the sysop's Ctrl-C), saying on standard error where
// it listens.
OpenedLine openRawLine(const LineSpec& spec, bool ignoreDcd);
// The same with the filters the options ask for: telnet (offering the door's options)
// on a socket, stdio or listener line, and UTF-8 when the options say so.
OpenedLine openHostLine(const LineSpec& spec, const LineOptions& options);

// Whether the descriptor is a socket, and whether it is this process's controlling
// terminal (the one /dev/tty opens).
bool isSocket(int fd);
bool isControllingTerminal(int fd);

}  // namespace hw
