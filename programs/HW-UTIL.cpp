// The sysop's maintenance utility.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::puts("HW-UTIL 2.2");
        return 0;
    }
    std::fputs("HW-UTIL: the maintenance utility is not built yet.\n", stderr);
    return 1;
}
