// Running other programs: one named by an argument vector, waited for (no shell in
// between, so nothing in an argument is ever read as a command) but never longer than a
// time limit, or left to run by itself under the same limit; and the sysop's own
// interactive shell on the local terminal.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace hw {

// How a program run ended.
struct ProgramRun {
    enum class End {
        Exited,      // it ended by itself; exitCode holds its code
        Signalled,   // a signal ended it
        NotStarted,  // there was no program to start (missing, not executable)
        TimedOut,    // it was still running at the time limit and has been stopped
    };
    End end = End::Exited;
    int exitCode = -1;

    bool ran() const { return end == End::Exited || end == End::Signalled; }
};

class Processes {
public:
    virtual ~Processes() = default;
    // Runs the program and waits for it, at most `limit`; a program still running then is
    // stopped, with everything it started. It has no terminal and no input, and none of
    // the door's descriptors but its standard output and error.
    virtual ProgramRun run(const std::vector<std::string>& argv, std::chrono::milliseconds limit) = 0;
    // Starts the program as run() would and returns at once: it goes on by itself while
    // the caller does, and is stopped in the same way if it still runs at `limit`. True
    // when it was started on its way; a platform that cannot run programs by themselves
    // says false.
    virtual bool start(const std::vector<std::string>& argv, std::chrono::milliseconds limit)
    {
        (void)argv;
        (void)limit;
        return false;
    }
    // The sysop's login shell, interactively on the local terminal.
    virtual int runShell() = 0;
};

}  // namespace hw
