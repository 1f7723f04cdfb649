// Running other programs: one named by an argument vector, waited for (no shell in
// between, so nothing in an argument is ever read as a command), and the sysop's own
// interactive shell on the local terminal.
#pragma once

#include <string>
#include <vector>

namespace hw {

class Processes {
public:
    virtual ~Processes() = default;
    // Runs the program and waits for it; the exit code, or -1 when it could not start.
    virtual int run(const std::vector<std::string>& argv) = 0;
    // The sysop's login shell, interactively on the local terminal.
    virtual int runShell() = 0;
};

}  // namespace hw
