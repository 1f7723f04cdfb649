// The converter of the previous generation's data files.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::puts("HWCVT 2.2");
        return 0;
    }
    std::fputs("HWCVT: the converter is not built yet.\n", stderr);
    return 1;
}
