// What the fuzz targets that run the door share: a door directory of their own (the
// process works in it), files written as a BBS would, and programs that are noted as run
// but never started.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/processes.h"

namespace hw::fuzz {

class NoProcesses final : public Processes {
public:
    ProgramRun run(const std::vector<std::string>&, std::chrono::milliseconds) override { return {}; }
    int runShell() override { return 0; }
};

// A temporary directory made on first use; the process works in it from then on, and it
// goes when the process exits normally (after a finding it stays, for a look).
inline const std::string& doorDir()
{
    // The name outlives every static string, for the exit handler that removes it.
    static char made[] = "/tmp/hwfuzz.XXXXXX";
    static const std::string dir = [] {
        if (!::mkdtemp(made) || ::chdir(made) != 0) std::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(made, ignored);
        });
        return std::string(made);
    }();
    return dir;
}

inline void writeFile(const char* name, std::string_view bytes)
{
    std::ofstream(name, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The fuzz targets' own check: a finding is an abort, which libFuzzer reports with the input.
inline void require(bool holds)
{
    if (!holds) std::abort();
}

}  // namespace hw::fuzz
