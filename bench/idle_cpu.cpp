// How much of a core a call costs while the caller sits at the main menu's prompt.
// Two real calls in a pseudo-terminal, one idling a short while and one longer; the
// difference of their CPU times over the difference of their idle times is the idle
// cost. Prints the figure; exits 1 only when the call itself went wrong.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/e2e/pty_session.h"
#include "tests/rig/door_rig.h"
#include "tests/rig/member_fixture.h"

namespace {

using namespace hw;

double childCpuSeconds()
{
    rusage u{};
    ::getrusage(RUSAGE_CHILDREN, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// One call that idles at the menu for `seconds`; returns its CPU seconds, or -1.
double callCpu(const std::string& dir, int seconds)
{
    const double before = childCpuSeconds();
    {
        e2e::PtyOptions o;
        o.argv = {HW_DOOR_BINARY, "HEARTWYN.CFG"};
        o.workDir = dir;
        e2e::PtySession call(o);
        if (!call.waitForScreen("Password:")) return -1;
        call.send("PW\r");
        if (!call.waitForScreen("since your last log-on.")) return -1;
        call.send(" ");
        if (!call.waitForScreen("Command?")) return -1;
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        call.send("J\r");
        auto status = call.waitForExit();
        if (!status || status->code != 0) return -1;
    }
    return childCpuSeconds() - before;
}

}  // namespace

int main(int argc, char** argv)
{
    const int longIdle = argc > 1 ? std::atoi(argv[1]) : 20;
    DoorRig rig;
    rig.writeDoor();
    SeedMember member;
    member.password = "PW";
    seedMember(rig, member);
    const int shortIdle = 1;
    const double a = callCpu(rig.dir(), shortIdle);
    const double b = callCpu(rig.dir(), longIdle);
    if (a < 0 || b < 0) {
        std::fprintf(stderr, "idle_cpu: the call went wrong\n");
        return 1;
    }
    const double perSecond = (b - a) / (longIdle - shortIdle);
    std::printf("CPU of a call: %.4f s idling %d s, %.4f s idling %d s\n", a, shortIdle, b, longIdle);
    std::printf("idle at a prompt: %.4f%% of a core (target: at most 0.02%%)\n", perSecond * 100);
    return 0;
}
