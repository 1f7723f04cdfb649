// The soak: many copies of the door program at once on one door directory, each playing
// callers who sign up or log on over the door's standard input and output, some of them
// killed (SIGKILL) at a random moment of their call; then every data file is checked
// with a reader of its own (tests/check). Run by tests/soak/soak.sh; see the README.
//
// Every door copy plays callers of its own (caller w, w + doors, w + 2 doors ...), so two
// nodes never sign the same caller up at the same moment: what the check finds is what
// the kills and the sharing of the files did, not two people who typed the same name.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/check/member_check.h"
#include "tests/rig/door_files.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Settings {
    std::string door;         // the door program
    std::string dir;          // the door directory; a fresh one in /tmp when not given
    int doors = 16;           // door copies at once
    int seconds = 120;        // how long they call
    int killPercent = 30;     // calls killed at a random moment
    int callersEach = 6;      // callers each copy plays
    unsigned seed = 1;
};

// What one door copy saw.
struct Tally {
    long calls = 0, signUps = 0, logOns = 0, killed = 0, odd = 0;
};

constexpr const char* kQuest =
    "2\r\n1\r\n"
    "1\r\n1\r\n3\r\nDo you smoke?\r\nMay your match smoke?\r\nNo\r\nSometimes\r\nYes\r\n"
    "1\r\n0\r\n2\r\nYour computer?\r\nXT\r\nAT\r\n";

// A prompt the door shows and what the caller answers to it. The caller answers the
// first of them to appear in what the door sent after the last one answered.
struct Answer {
    std::string_view prompt;
    enum Kind { Keys, Password, Bio, Quit, Joined, LoggedOn, WrongPassword } kind;
    std::string_view keys;
};

// The keys of a call, whatever the door asks. The questionnaires take A for every
// question; the password is the caller's own.
//
// Mail goes here once the door has it: after "Command? " a caller may choose D, send a
// message to another soak caller, and read its own with C, before J; the check of
// MSGS.DAT and MSGS.IDX joins the member files' in tests/check.
constexpr Answer kAnswers[] = {
    {"[Any Key] To Continue", Answer::Keys, " "},
    {"Do You Wish To Continue? ", Answer::Joined, "\r"},
    {"12 letters max.", Answer::Password, ""},
    {"Is This Correct?", Answer::Keys, "\r"},
    {"on a vacant line to terminate text entry.", Answer::Bio, ""},
    {"Editor Command? ", Answer::Keys, "S"},
    {"     \x03\x03> ", Answer::Keys, "A\r"},  // a question about oneself
    {"or ABC)  \x03\x03> ", Answer::Keys, "A\r"},  // one about the partner
    {"Enter your PASSWORD: ", Answer::Password, ""},
    {"Enter your Heartwynder Password:", Answer::LoggedOn, ""},
    {"Incorrect Password!", Answer::WrongPassword, ""},
    {"Heartwynder Command? ", Answer::Quit, "J\r"},
};

class DoorCall {
public:
    DoorCall(const Settings& s, const std::string& config)
    {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) std::exit(3);
        pid_ = ::fork();
        if (pid_ == 0) {
            if (::chdir(s.dir.c_str()) != 0) ::_exit(126);
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 2);
            ::execl(s.door.c_str(), s.door.c_str(), "--line=stdio", "--headless", config.c_str(), nullptr);
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        toDoor_ = in[1];
        fromDoor_ = out[0];
    }
    ~DoorCall()
    {
        ::close(toDoor_);
        ::close(fromDoor_);
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // The next answer due, or nothing when the door ended or fell silent for `timeout`.
    const Answer* next(std::chrono::milliseconds timeout)
    {
        const auto until = Clock::now() + timeout;
        for (;;) {
            const Answer* first = nullptr;
            std::size_t at = std::string::npos;
            for (const Answer& a : kAnswers) {
                const std::size_t found = got_.find(a.prompt, seen_);
                if (found < at) {
                    at = found;
                    first = &a;
                }
            }
            if (first) {
                seen_ = at + first->prompt.size();
                return first;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            if (left <= 0 || closed_) return nullptr;
            pollfd p{fromDoor_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(std::min<long long>(left, 200))) <= 0) continue;
            char buf[8192];
            const ssize_t n = ::read(fromDoor_, buf, sizeof buf);
            if (n <= 0) closed_ = true;
            else got_.append(buf, static_cast<std::size_t>(n));
        }
    }
    void send(std::string_view keys)
    {
        while (!keys.empty()) {
            const ssize_t n = ::write(toDoor_, keys.data(), keys.size());
            if (n <= 0) return;
            keys.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    // The end of what the door sent, printable, for a report of a call that went wrong.
    std::string lastWords() const
    {
        std::string tail;
        for (unsigned char c : got_.substr(got_.size() > 160 ? got_.size() - 160 : 0))
            tail += c >= 32 && c < 127 ? static_cast<char>(c) : '.';
        return tail;
    }
    void kill()
    {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        ended_ = true;
    }
    // The door's exit code, or -1 when it did not end by itself within `timeout`.
    int wait(std::chrono::milliseconds timeout)
    {
        const auto until = Clock::now() + timeout;
        while (Clock::now() < until) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            next(20ms);  // keeps the pipe from filling
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
    int toDoor_ = -1, fromDoor_ = -1;
    std::string got_;
    std::size_t seen_ = 0;
    bool closed_ = false, ended_ = false;
};

std::string callerName(int n) { return "SOAK CALLER " + std::to_string(n); }

void complain(int node, const std::string& caller, const std::string& what)
{
    std::fprintf(stderr, "node %d, %s: %s\n", node, caller.c_str(), what.c_str());
}

// One call of `caller` on `node`; killed after `killAfter` answers (or never, when -1),
// a few hundred microseconds after the answer went out.
void oneCall(const Settings& s, int node, int caller, int killAfter, std::mt19937& random, Tally& t)
{
    const std::string nodeDir = "node" + std::to_string(node);
    const std::string name = callerName(caller);
    hw::DropFile drop;
    drop.line(1) = "COM1:";
    drop.line(2) = "115200";
    drop.line(10) = name;
    std::ofstream(s.dir + "/" + nodeDir + "/DOOR.SYS", std::ios::binary) << drop.text();

    DoorCall call(s, "NODE" + std::to_string(node) + ".CFG");
    ++t.calls;
    const std::string password = "PW" + std::to_string(caller);
    int answered = 0;
    bool joined = false;
    for (const Answer* a; (a = call.next(30s)) != nullptr;) {
        switch (a->kind) {
        case Answer::Keys: call.send(a->keys); break;
        case Answer::Password: call.send(password + "\r"); break;
        case Answer::Bio: call.send("Soaking.\r\r"); break;
        case Answer::Joined:
            joined = true;
            call.send(a->keys);
            break;
        case Answer::LoggedOn: call.send(password + "\r"); break;
        case Answer::WrongPassword:
            ++t.odd;
            complain(node, name, "the password it chose was refused");
            break;
        case Answer::Quit: call.send(a->keys); break;
        }
        if (answered++ == killAfter) {
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 2000));
            call.kill();
            ++t.killed;
            return;
        }
        if (a->kind == Answer::Quit) break;
    }
    const int code = call.wait(30s);
    if (code != 0) {
        ++t.odd;
        complain(node, name,
                 (code < 0 ? "the call stalled" : "the door ended with exit code " + std::to_string(code)) +
                     " after \"" + call.lastWords() + "\"");
        return;
    }
    ++(joined ? t.signUps : t.logOns);
}

[[noreturn]] void runNode(const Settings& s, int node, int reportFd)
{
    std::mt19937 random(s.seed * 7919u + static_cast<unsigned>(node));
    Tally t;
    const auto until = Clock::now() + std::chrono::seconds(s.seconds);
    // A node whose calls keep going wrong has said what there is to say.
    while (Clock::now() < until && t.odd < 10) {
        const int caller = node + s.doors * static_cast<int>(random() % static_cast<unsigned>(s.callersEach));
        // A sign-up answers about twenty prompts, a log-on four or five.
        const int killAfter = static_cast<int>(random() % 100) < s.killPercent ? static_cast<int>(random() % 24) : -1;
        oneCall(s, node, caller, killAfter, random, t);
    }
    const std::string report = std::to_string(t.calls) + " " + std::to_string(t.signUps) + " " +
                               std::to_string(t.logOns) + " " + std::to_string(t.killed) + " " + std::to_string(t.odd);
    if (::write(reportFd, report.data(), report.size()) < 0) {}
    ::_exit(0);
}

void prepare(const Settings& s)
{
    namespace fs = std::filesystem;
    fs::create_directories(s.dir);
    std::ofstream(s.dir + "/QUEST.DAT", std::ios::binary) << kQuest;
    // Short screens, so that no call waits on the notice for a missing one.
    std::ofstream(s.dir + "/WELCOME", std::ios::binary) << "Welcome to the soak.\r\n";
    std::ofstream(s.dir + "/NEWS", std::ios::binary) << "No news.\r\n";
    for (int node = 0; node < s.doors; ++node) {
        fs::create_directories(s.dir + "/node" + std::to_string(node));
        hw::ConfigFile config;
        config.line(1) = "node" + std::to_string(node);
        std::ofstream(s.dir + "/NODE" + std::to_string(node) + ".CFG", std::ios::binary) << config.text();
    }
}

int usage()
{
    std::fputs("Usage: hw_soak --door=PROGRAM [--dir=DIRECTORY] [--doors=16] [--seconds=120]\n"
               "               [--kill-percent=30] [--callers-each=6] [--seed=1]\n"
               "Without --dir the door directory is made fresh in /tmp, and removed again\n"
               "when every file agrees with the others.\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    Settings s;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto value = [&](const char* option) -> const char* {
            const std::size_t n = std::strlen(option);
            return a.compare(0, n, option) == 0 ? argv[i] + n : nullptr;
        };
        if (const char* v = value("--door=")) s.door = v;
        else if (const char* v = value("--dir=")) s.dir = v;
        else if (const char* v = value("--doors=")) s.doors = std::atoi(v);
        else if (const char* v = value("--seconds=")) s.seconds = std::atoi(v);
        else if (const char* v = value("--kill-percent=")) s.killPercent = std::atoi(v);
        else if (const char* v = value("--callers-each=")) s.callersEach = std::atoi(v);
        else if (const char* v = value("--seed=")) s.seed = static_cast<unsigned>(std::atoi(v));
        else return usage();
    }
    if (s.door.empty() || s.doors < 1 || s.seconds < 1 || s.callersEach < 1) return usage();
    const bool madeDir = s.dir.empty();
    if (madeDir) {
        char pattern[] = "/tmp/hwsoak.XXXXXX";
        if (!::mkdtemp(pattern)) {
            std::perror("hw_soak: making a door directory in /tmp");
            return 3;
        }
        s.dir = pattern;
    }
    // The door copies run in the door directory.
    s.door = std::filesystem::absolute(s.door).string();
    s.dir = std::filesystem::absolute(s.dir).string();
    ::signal(SIGPIPE, SIG_IGN);
    prepare(s);

    std::vector<std::pair<pid_t, int>> nodes;
    for (int node = 0; node < s.doors; ++node) {
        int report[2];
        if (::pipe(report) != 0) return 3;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(report[0]);
            runNode(s, node, report[1]);
        }
        ::close(report[1]);
        nodes.emplace_back(pid, report[0]);
    }
    Tally all;
    for (auto [pid, fd] : nodes) {
        char buf[256] = {};
        const ssize_t n = ::read(fd, buf, sizeof buf - 1);
        ::close(fd);
        ::waitpid(pid, nullptr, 0);
        Tally t;
        if (n <= 0 || std::sscanf(buf, "%ld %ld %ld %ld %ld", &t.calls, &t.signUps, &t.logOns, &t.killed, &t.odd) != 5) {
            ++all.odd;
            continue;
        }
        all.calls += t.calls;
        all.signUps += t.signUps;
        all.logOns += t.logOns;
        all.killed += t.killed;
        all.odd += t.odd;
    }
    std::printf("%d door copies for %d s: %ld calls, %ld sign-ups and %ld log-ons finished, %ld killed, %ld odd\n",
                s.doors, s.seconds, all.calls, all.signUps, all.logOns, all.killed, all.odd);

    const hw::check::MemberFiles files = hw::check::checkMemberFiles(s.dir);
    const std::vector<std::string> problems = hw::check::checkDoorDirectory(s.dir);
    std::printf("%s: %zu members, %zu calls logged, %ld counted\n", s.dir.c_str(), files.members.size(),
                files.calls.size(), files.totalCalls);
    for (const std::string& p : problems) std::printf("  %s\n", p.c_str());
    if (problems.empty()) std::printf("  every file agrees with the others\n");
    const bool good = problems.empty() && all.odd == 0;
    if (madeDir && good) {
        std::error_code ignored;
        std::filesystem::remove_all(s.dir, ignored);
    } else {
        std::printf("the door directory stays for a look: %s\n", s.dir.c_str());
    }
    return good ? 0 : 1;
}
