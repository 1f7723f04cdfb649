// Programs run on the host: fork and exec with the argument vector as it is.
#pragma once

#include "platform/processes.h"

namespace hw {

class HostProcesses final : public Processes {
public:
    // The program runs in a session of its own (no controlling terminal, so it cannot
    // touch the sysop's screen or take keys), with standard input from /dev/null and its
    // output and errors on the door's standard error when that is not a terminal, else
    // discarded. At the limit its whole process group gets SIGTERM, and SIGKILL a moment
    // later if anything of it is still there.
    ProgramRun run(const std::vector<std::string>& argv, std::chrono::milliseconds limit) override;
    // A supervisor of its own, which keeps none of the door's descriptors, runs the
    // program as run() does and is nobody's child the door must wait for.
    bool start(const std::vector<std::string>& argv, std::chrono::milliseconds limit) override;
    // $SHELL, or the user's shell from the password file, or /bin/sh, as a login shell.
    int runShell() override;
};

}  // namespace hw
