// Programs run on the host: fork and exec with the argument vector as it is.
#pragma once

#include "platform/processes.h"

namespace hw {

class HostProcesses final : public Processes {
public:
    int run(const std::vector<std::string>& argv) override;
    // $SHELL, or the user's shell from the password file, or /bin/sh, as a login shell.
    int runShell() override;
};

}  // namespace hw
