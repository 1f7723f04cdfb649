// HW-UTIL's member pack killed between its renames: the utility runs under strace, which
// sends it SIGKILL at the rename that follows the first replaced file, so that USERS.DAT
// is the packed one and USERS.IDX and MATCH.DAT are not; only REPLACE.JNL can mend that.
// tests/hosts/shared_volume.sh runs it on one mount and then starts a door on another,
// which must complete the pack before it reads a member: the work files the journal
// names are then gone, and the journal with them.
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "tests/soak/sysop_packs.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fputs("Usage: hw_killed_pack HW-UTIL CONFIG-FILE DIRECTORY\n"
                   "Runs HW-UTIL's member pack in DIRECTORY under strace, killed at its third rename\n"
                   "(the journal's is the first); exit code 0 when it left REPLACE.JNL behind.\n",
                   stderr);
        return 2;
    }
    const std::string util = argv[1], config = argv[2], dir = argv[3];
    hw::soak::SysopAtUtility sysop({"strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=rename,renameat,renameat2",
                                    "-e", "inject=rename,renameat,renameat2:signal=KILL:when=3", util, config},
                                   dir);
    if (!sysop.reachMenu()) {
        std::fprintf(stderr, "hw_killed_pack: %s\n", sysop.problem().c_str());
        return 1;
    }
    if (sysop.packMembers()) {
        std::fputs("hw_killed_pack: the pack went through: it was not killed\n", stderr);
        return 1;
    }
    if (!sysop.ended(std::chrono::seconds(30))) {
        std::fprintf(stderr, "hw_killed_pack: HW-UTIL is still running: %s\n", sysop.problem().c_str());
        return 1;
    }
    struct stat st;
    if (::stat((dir + "/REPLACE.JNL").c_str(), &st) != 0) {
        std::fputs("hw_killed_pack: HW-UTIL died, but left no REPLACE.JNL to complete\n", stderr);
        return 1;
    }
    std::puts("HW-UTIL killed in the middle of its member pack; REPLACE.JNL is there to complete");
    return 0;
}
