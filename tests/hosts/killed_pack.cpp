// HW-UTIL's member pack killed between its renames: the soak's packer runs the utility
// under strace, which sends it SIGKILL at the rename that follows the first replaced file,
// so that USERS.DAT is the packed one and USERS.IDX and MATCH.DAT are not; only
// REPLACE.JNL can mend that. tests/hosts/shared_volume.sh runs it on one mount and then
// starts a door on another, which must complete the pack before it reads a member: the
// work files the journal names are then gone, and the journal with them.
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "tests/soak/util_packer.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fputs("Usage: hw_killed_pack HW-UTIL CONFIG-FILE DIRECTORY\n"
                   "Runs HW-UTIL's member pack in DIRECTORY under strace, killed at its third rename\n"
                   "(the journal's is the first); exit code 0 when it left REPLACE.JNL behind.\n",
                   stderr);
        return 2;
    }
    hw::soak::PackerSettings s;
    s.util = argv[1];
    s.config = argv[2];
    s.dir = argv[3];
    s.launcher = {"strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=rename,renameat,renameat2",
                  "-e", "inject=rename,renameat,renameat2:signal=KILL:when=3"};
    s.runFor = std::chrono::seconds(60);
    s.stuckAfter = std::chrono::seconds(30);
    // The packer says on standard error how the pack it started ended: here, killed.
    const hw::soak::PackerTally t = hw::soak::runPacker(s);
    if (t.memberPacks > 0) {
        std::puts("hw_killed_pack: the member pack went through: it was not killed");
        return 1;
    }
    struct stat st;
    if (::stat((s.dir + "/REPLACE.JNL").c_str(), &st) != 0) {
        std::puts("hw_killed_pack: HW-UTIL ended, but left no REPLACE.JNL to complete");
        return 1;
    }
    std::puts("HW-UTIL killed in the middle of its member pack; REPLACE.JNL is there to complete");
    return 0;
}
