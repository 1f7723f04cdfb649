// The ways a call ends. Each is a [[noreturn]] operation that unwinds to the program's
// main through CallEnd; main restores the terminal and returns the exit code, and the
// files still open close as the stack unwinds (records already written stay written).
#pragma once

#include <string>

namespace hw {

// Exit codes a BBS can log.
enum class ExitCode : int {
    Leave = 0,         // back to the BBS: quit, time up, inactivity, twit, wrong passwords
    StartupStop = 1,   // no configuration, DOOR.SYS unreadable, the port could not be opened
    Usage = 2,         // an option the program does not know
    ErrorHandler = 3,  // a failure no screen handles ("Error in Module DORLINK")
    LostCarrier = 4,   // the caller's line dropped
};

// Why a call ended, for the line that closes it in the log.
enum class EndCause {
    Quit,           // the caller's J
    WrongPassword,  // the fourth wrong password
    Declined,       // a first-time caller who would not join
    NoResponse,     // no key for four minutes
    TimeUp,         // the caller's time ran out
    SysopHangUp,    // the sysop's twit key
    LostCarrier,
    StartupStop,
    Error,          // the error handler
};

constexpr ExitCode exitCodeOf(EndCause cause)
{
    switch (cause) {
    case EndCause::StartupStop: return ExitCode::StartupStop;
    case EndCause::Error: return ExitCode::ErrorHandler;
    case EndCause::LostCarrier: return ExitCode::LostCarrier;
    default: return ExitCode::Leave;
    }
}

struct CallEnd {
    ExitCode code;
    EndCause cause;
    std::string detail;  // a start-up stop's or a failure's reason
};

[[noreturn]] inline void endCall(EndCause cause, std::string detail = {})
{
    throw CallEnd{exitCodeOf(cause), cause, std::move(detail)};
}

}  // namespace hw
