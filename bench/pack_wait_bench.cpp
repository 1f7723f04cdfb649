// How long HW-UTIL's packs wait for their files while doors call: the soak driver
// (tests/soak) runs 16 and then 32 copies of the real door on one door directory, with
// HW-UTIL packing the member files and the mail over and over in a pseudo-terminal beside
// them, and reports each pack's wait from its key to its files in hand.
//
// Two kinds of caller: machine-fast (every answer at once) and people (up to 300 ms of
// thought before each answer, so that a sign-up or a message holds its files for
// seconds). --before=DOOR,UTIL runs the same soaks with another build's door and HW-UTIL
// (an earlier version) in the same run, for the figures before and after.
//
// The figure is seconds, beside the floor the doors allow: a pack must wait for the
// commands under way, which hold their files from start to end, so the floor is about
// the length of one command. It leaves out what the doors' callers wait meanwhile (the
// soak's call counts show it).
//
//     build/bench/pack_wait_bench [--seconds=40] [--before=DOOR,UTIL]
//     build/bench/pack_wait_bench --smoke     four doors for three seconds: it still works
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Figures {
    bool ok = false;
    double longest = 0, average = 0;
    long packs = 0, waited = 0, calls = 0;
};

// The soak's report lines, read for the figures.
Figures runSoak(const std::string& door, const std::string& util, int doors, int thinkMs, int seconds)
{
    const std::string command = std::string(HW_SOAK_BINARY) + " --door=" + door + " --util=" + util +
                                " --pack --kill-percent=10 --seed=3 --doors=" + std::to_string(doors) +
                                " --seconds=" + std::to_string(seconds) + " --think-ms=" + std::to_string(thinkMs) +
                                " 2>/dev/null";
    Figures f;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return f;
    std::array<char, 1024> line{};
    bool agrees = false;
    while (std::fgets(line.data(), static_cast<int>(line.size()), p)) {
        long member = 0, mail = 0;
        if (std::sscanf(line.data(),
                        "HW-UTIL: %ld member packs and %ld mail packs, %ld of them waited for doors; the wait for "
                        "the files %lf s at most, %lf s on average",
                        &member, &mail, &f.waited, &f.longest, &f.average) == 5)
            f.packs = member + mail;
        int copies = 0, s = 0;
        std::sscanf(line.data(), "%d door copies for %d s: %ld calls", &copies, &s, &f.calls);
        if (std::strstr(line.data(), "every file agrees with the others")) agrees = true;
    }
    f.ok = ::pclose(p) == 0 && agrees && f.packs > 0;
    return f;
}

}  // namespace

int main(int argc, char** argv)
{
    int seconds = 40;
    bool smoke = false;
    std::string before;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--seconds=", 0) == 0) seconds = std::atoi(a.c_str() + 10);
        else if (a.rfind("--before=", 0) == 0) before = a.substr(9);
        else if (a == "--smoke") smoke = true;
        else {
            std::fprintf(stderr, "Usage: pack_wait_bench [--seconds=40] [--before=DOOR,UTIL] [--smoke]\n");
            return 2;
        }
    }
    struct Build {
        const char* label;
        std::string door, util;
    };
    std::vector<Build> builds;
    if (!before.empty()) {
        const std::size_t comma = before.find(',');
        if (comma == std::string::npos) {
            std::fprintf(stderr, "pack_wait_bench: --before takes the door and HW-UTIL, with a comma between\n");
            return 2;
        }
        builds.push_back({"before", before.substr(0, comma), before.substr(comma + 1)});
    }
    builds.push_back({"this build", HW_DOOR_BINARY, HW_UTIL_BINARY});

    std::printf("%-10s %5s %-14s %7s %9s %9s %7s %6s\n", "door", "doors", "callers", "packs", "longest", "average",
                "waited", "calls");
    bool good = true;
    const std::vector<int> doorCounts = smoke ? std::vector<int>{4} : std::vector<int>{16, 32};
    const std::vector<int> thinking = smoke ? std::vector<int>{0} : std::vector<int>{0, 300};
    if (smoke) seconds = 3;
    for (int doors : doorCounts)
        for (int think : thinking)
            for (const Build& d : builds) {
                const Figures f = runSoak(d.door, d.util, doors, think, seconds);
                good = good && f.ok;
                std::printf("%-10s %5d %-14s %7ld %8.2fs %8.2fs %7ld %6ld%s\n", d.label, doors,
                            think ? "people" : "machine-fast", f.packs, f.longest, f.average, f.waited, f.calls,
                            f.ok ? "" : "  (the soak found a fault)");
                std::fflush(stdout);
            }
    return good ? 0 : 1;
}
