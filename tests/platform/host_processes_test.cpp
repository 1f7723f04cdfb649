// Programs run on the host with an argument vector and a time limit.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/host_processes.h"

namespace hw {
namespace {

using namespace std::chrono_literals;

class HostPrograms : public ::testing::Test {
protected:
    HostPrograms()
    {
        char pattern[] = "/tmp/hwproc.XXXXXX";
        dir = ::mkdtemp(pattern);
    }
    ~HostPrograms() override { std::filesystem::remove_all(dir); }

    std::string script(const std::string& name, const std::string& body, bool executable = true)
    {
        const std::string path = dir + "/" + name;
        std::ofstream(path) << "#!/bin/sh\n" << body;
        ::chmod(path.c_str(), executable ? 0755 : 0644);
        return path;
    }
    std::string read(const std::string& name) const
    {
        std::ifstream in(dir + "/" + name);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Gone, or a zombie nobody has reaped yet: either way no longer running.
    static bool stillRunning(const std::string& pidText)
    {
        std::ifstream stat("/proc/" + std::to_string(std::stol(pidText)) + "/stat");
        std::string pid, comm, state;
        if (!(stat >> pid >> comm >> state)) return false;
        return state != "Z" && state != "X";
    }

    std::string dir;
    HostProcesses processes;
};

TEST_F(HostPrograms, ArgumentsArriveAsTheyAreAndTheExitCodeComesBack)
{
    const std::string p = script("args", "for a in \"$@\"; do echo \"[$a]\"; done > \"$(dirname \"$0\")/out\"\nexit 7\n");
    const ProgramRun r = processes.run({p, "1", "a b; rm -rf /", "$(reboot)"}, 10s);
    EXPECT_EQ(r.end, ProgramRun::End::Exited);
    EXPECT_EQ(r.exitCode, 7);
    EXPECT_EQ(read("out"), "[1]\n[a b; rm -rf /]\n[$(reboot)]\n");
}

TEST_F(HostPrograms, AProgramThatIsNotThereOrCannotRunIsNotStarted)
{
    EXPECT_EQ(processes.run({dir + "/missing"}, 10s).end, ProgramRun::End::NotStarted);
    EXPECT_EQ(processes.run({script("plain", "exit 0\n", false)}, 10s).end, ProgramRun::End::NotStarted);
    EXPECT_EQ(processes.run({}, 10s).end, ProgramRun::End::NotStarted);
}

TEST_F(HostPrograms, ItTakesNoInputAndNoneOfTheDoorsDescriptors)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);  // without close-on-exec, as a caller's socket may be
    const std::string p = script("fds", "cat > \"$(dirname \"$0\")/in\"\n"
                                        "if [ -e /proc/$$/fd/" + std::to_string(fds[0]) +
                                            " ]; then echo inherited; else echo closed; fi > \"$(dirname \"$0\")/fd\"\n");
    EXPECT_EQ(processes.run({p}, 10s).end, ProgramRun::End::Exited);
    EXPECT_EQ(read("in"), "");
    EXPECT_EQ(read("fd"), "closed\n");
    ::close(fds[0]);
    ::close(fds[1]);
}

// A program that never ends is stopped at its limit, and so is what it started; one that
// ignores SIGTERM is killed.
TEST_F(HostPrograms, AProgramStillRunningAtItsLimitIsStoppedWithWhatItStarted)
{
    for (const char* trap : {"", "trap '' TERM\n"}) {
        SCOPED_TRACE(trap);
        const std::string p = script("hang", std::string(trap) + "sleep 60 &\necho $! > \"$(dirname \"$0\")/child\"\n"
                                                                 "while :; do sleep 1; done\n");
        // A busy machine may not start the program's child within the limit: the limit
        // doubles until it has, so that there is a child to look for.
        std::string child;
        for (auto limit = 300ms; child.empty() && limit < 20s; limit *= 2) {
            std::filesystem::remove(dir + "/child");
            const auto start = std::chrono::steady_clock::now();
            const ProgramRun r = processes.run({p}, limit);
            const auto took = std::chrono::steady_clock::now() - start;
            EXPECT_EQ(r.end, ProgramRun::End::TimedOut);
            EXPECT_LT(took, limit + 20s) << "the limit was not kept";
            child = read("child");
        }
        ASSERT_FALSE(child.empty());
        // Ten seconds at most for the kill to land: a hang, not a pace, however busy the machine.
        bool running = true;
        for (int i = 0; i < 500 && running; ++i) {
            running = stillRunning(child);
            if (running) std::this_thread::sleep_for(20ms);
        }
        EXPECT_FALSE(running) << "the program's own child outlived it";
    }
}

// A program started to run by itself: the door goes on at once (the program waits for
// the test's word, which comes only after start returned), it gets its arguments as
// they are, it holds none of the door's descriptors, and it is stopped at its limit.
TEST_F(HostPrograms, AStartedProgramRunsByItselfAndIsStoppedAtItsLimit)
{
    int line[2];
    ASSERT_EQ(::pipe(line), 0);  // without close-on-exec, as a caller's socket may be
    const std::string p = script("page", "d=\"$(dirname \"$0\")\"\n"
                                         "for i in $(seq 100); do [ -e \"$d/go\" ] && break; sleep 0.1; done\n"
                                         "[ -e \"$d/go\" ] || echo 'start waited for the program' > \"$d/out\"\n"
                                         "for a in \"$@\"; do echo \"[$a]\"; done >> \"$d/out\"\n"
                                         "echo $$ > \"$d/pid\"\nwhile :; do sleep 1; done\n");
    ASSERT_TRUE(processes.start({p, "2", "JOHN SMITH", "NEED A CHAT; rm -rf /"}, 1500ms));
    std::ofstream(dir + "/go").close();
    for (int i = 0; i < 200 && read("pid").empty(); ++i) std::this_thread::sleep_for(50ms);
    EXPECT_EQ(read("out"), "[2]\n[JOHN SMITH]\n[NEED A CHAT; rm -rf /]\n");
    // The line's other end sees it closed as soon as the door's own copy goes.
    ::close(line[1]);
    pollfd closed{line[0], POLLIN, 0};
    ASSERT_EQ(::poll(&closed, 1, 10000), 1);
    char c;
    EXPECT_EQ(::read(line[0], &c, 1), 0) << "the program or its supervisor holds the caller's line";
    ::close(line[0]);
    const std::string pid = read("pid");
    ASSERT_FALSE(pid.empty());
    bool running = true;
    for (int i = 0; i < 200 && running; ++i) {
        running = stillRunning(pid);
        if (running) std::this_thread::sleep_for(50ms);
    }
    EXPECT_FALSE(running) << "the program outlived its limit";
}

}  // namespace
}  // namespace hw
