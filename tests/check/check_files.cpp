// Checks the data files of door directories, the way the soak leaves them: every file a
// door call writes, read by a reader of its own (member_check.h). Prints what it found and
// exits 1 when any file disagrees with another.
#include <cstdio>

#include "tests/check/member_check.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("Usage: hw_check_files DOOR-DIRECTORY...\n", stderr);
        return 2;
    }
    bool allWell = true;
    for (int i = 1; i < argc; ++i) {
        const std::string dir = argv[i];
        const hw::check::MemberFiles m = hw::check::checkMemberFiles(dir);
        const std::vector<std::string> problems = hw::check::checkDoorDirectory(dir);
        std::printf("%s: %zu members, %zu calls logged, %ld counted\n", dir.c_str(), m.members.size(), m.calls.size(),
                    m.totalCalls);
        for (const std::string& p : problems) std::printf("  %s\n", p.c_str());
        if (problems.empty()) std::printf("  every file agrees with the others\n");
        allWell = allWell && problems.empty();
    }
    return allWell ? 0 : 1;
}
