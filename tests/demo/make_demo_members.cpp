// Writes the demo members into a directory: make_demo_members demo
#include <cstdio>

#include "platform/failure.h"
#include "tests/demo/demo_members.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "Usage: make_demo_members DIRECTORY\n");
        return 2;
    }
    try {
        hw::writeDemoMembers(argv[1]);
    } catch (const hw::Failure& f) {
        std::fprintf(stderr, "make_demo_members: %s\n", f.describe().c_str());
        return 1;
    }
    return 0;
}
