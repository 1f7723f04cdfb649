// The ways a call ends. Each is a [[noreturn]] operation that unwinds to the program's
// main through CallEnd; main restores the terminal and returns the exit code, and the
// files still open close as the stack unwinds (records already written stay written).
#pragma once

namespace hw {

// Exit codes a BBS can log.
enum class ExitCode : int {
    Leave = 0,         // back to the BBS: quit, time up, inactivity, twit, wrong passwords
    StartupStop = 1,   // no configuration, DOOR.SYS unreadable, the port could not be opened
    Usage = 2,         // an option the program does not know
    ErrorHandler = 3,  // a failure no screen handles ("Error in Module DORLINK")
    LostCarrier = 4,   // the caller's line dropped
};

struct CallEnd {
    ExitCode code;
};

[[noreturn]] inline void endCall(ExitCode code) { throw CallEnd{code}; }

}  // namespace hw
