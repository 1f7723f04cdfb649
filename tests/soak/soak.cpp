// The soak: many copies of the door program at once on one door directory, each playing
// callers who sign up or log on over the door's standard input and output, some of them
// killed (SIGKILL) at a random moment of their call; then every data file is checked
// with a reader of its own (tests/check). Run by tests/soak/soak.sh; see the README.
//
// Every door copy plays callers of its own (caller w, w + doors, w + 2 doors ...), so two
// nodes never sign the same caller up at the same moment: what the check finds is what
// the kills and the sharing of the files did, not two people who typed the same name.
//
// Once in, a caller sends private mail to other soak callers (D) and reads its own (C),
// taking the next message, keeping it or killing it, before leaving (J). Every message
// sent is written down, as saved for certain or as saved perhaps (killed between the
// save key and the door's word), and the check of the mail files holds them to that.
//
// With --pack, HW-UTIL packs the member files and the mail over and over beside the doors
// (util_packer.h), as the sysop would; a message its recipient killed may then be gone.
//
// With --also-at, the door copies take turns between the door directory and other paths
// to it (another host's mount of a shared volume); --pack-at has the packs run through
// another path of its own.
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
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/check/member_check.h"
#include "tests/rig/door_files.h"
#include "tests/soak/util_packer.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Settings {
    std::string door;         // the door program
    std::string util;         // HW-UTIL, for --pack
    bool pack = false;        // HW-UTIL packs beside the doors
    std::string packAt;       // the path to the door directory the packs run in; dir when empty
    std::vector<std::string> alsoAt;  // other paths to the door directory, where door copies take turns
    std::string dir;          // the door directory; a fresh one in /tmp when not given
    int doors = 16;           // door copies at once
    int seconds = 120;        // how long they call
    int killPercent = 30;     // calls killed at a random moment
    int callersEach = 6;      // callers each copy plays
    int thinkMs = 0;          // a caller thinks up to this long before each answer
    unsigned seed = 1;
};

// What one door copy saw.
struct Tally {
    long calls = 0, signUps = 0, logOns = 0, killed = 0, odd = 0;
    long sent = 0, sentPerhaps = 0, noRecipient = 0, messagesRead = 0, messagesKilled = 0;
};

constexpr const char* kQuest =
    "2\r\n1\r\n"
    "1\r\n1\r\n3\r\nDo you smoke?\r\nMay your match smoke?\r\nNo\r\nSometimes\r\nYes\r\n"
    "1\r\n0\r\n2\r\nYour computer?\r\nXT\r\nAT\r\n";

// A prompt the door shows and what the caller answers to it. The caller answers the
// first of them to appear in what the door sent after the last one answered.
struct Answer {
    std::string_view prompt;
    enum Kind {
        Keys, Password, Bio, Command, Joined, LoggedOn, WrongPassword,
        Recipient, NoSuchMember, Subject, EditorCommand, Saved, ReadMail
    } kind;
    std::string_view keys;
};

// The keys of a call, whatever the door asks. The questionnaires take A for every
// question; the password is the caller's own. The editor takes a biography or a
// message's text, whichever the caller is writing.
constexpr Answer kAnswers[] = {
    {"[Any Key] To Continue", Answer::Keys, " "},
    {"Do You Wish To Continue? ", Answer::Joined, "\r"},
    {"12 letters max.", Answer::Password, ""},
    {"Is This Correct?", Answer::Keys, "\r"},
    {"on a vacant line to terminate text entry.", Answer::Bio, ""},
    {"Editor Command? ", Answer::EditorCommand, "S"},  // the biography's editor takes a key
    {"     \x03\x03> ", Answer::Keys, "A\r"},  // a question about oneself
    {"or ABC)  \x03\x03> ", Answer::Keys, "A\r"},  // one about the partner
    {"Enter your PASSWORD: ", Answer::Password, ""},
    {"Enter your Heartwynder Password:", Answer::LoggedOn, ""},
    {"Incorrect Password!", Answer::WrongPassword, ""},
    {"Heartwynder Command? ", Answer::Command, ""},
    {"Send Message TO: ", Answer::Recipient, ""},
    {" is not a user yet!", Answer::NoSuchMember, ""},
    {"(45 letters max.) ", Answer::Subject, ""},
    {"Saving Your Message ......... Saved!", Answer::Saved, ""},
    {"]ill  [B]rowse ", Answer::ReadMail, ""},
};

class DoorCall {
public:
    DoorCall(const Settings& s, const std::string& dir, const std::string& config)
    {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) std::exit(3);
        pid_ = ::fork();
        if (pid_ == 0) {
            if (::chdir(dir.c_str()) != 0) ::_exit(126);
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
                before_ = seen_;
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
    // What the door sent from the answer before the last prompt up to the end of it.
    std::string_view sinceLastAnswer() const { return std::string_view(got_).substr(before_, seen_ - before_); }
    // Everything the door sent up to the end of the last prompt.
    std::string_view shownSoFar() const { return std::string_view(got_).substr(0, seen_); }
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
    std::size_t seen_ = 0, before_ = 0;
    bool closed_ = false, ended_ = false;
};

// The path to the door directory a node's door copies run in.
const std::string& nodePath(const Settings& s, int node)
{
    const std::size_t at = static_cast<std::size_t>(node) % (1 + s.alsoAt.size());
    return at == 0 ? s.dir : s.alsoAt[at - 1];
}

std::string callerName(int n) { return "SOAK CALLER " + std::to_string(n); }

void complain(int node, const std::string& caller, const std::string& what)
{
    std::fprintf(stderr, "node %d, %s: %s\n", node, caller.c_str(), what.c_str());
}

// A message of the soak's: its subject names the node, the caller and a number of the
// node's, so that no two are alike; its text, one to twelve lines, comes from the subject.
hw::check::SentMessage soakMessage(int node, int caller, int recipient, long number, std::mt19937& random)
{
    hw::check::SentMessage m;
    m.from = callerName(caller);
    m.to = callerName(recipient);
    m.subject = "Soak mail " + std::to_string(node) + "." + std::to_string(caller) + "." + std::to_string(number);
    const int lines = 1 + static_cast<int>(random() % 12);
    for (int i = 1; i <= lines; ++i)
        m.lines.push_back("Line " + std::to_string(i) + " of " + m.subject + ", written to " + m.to + ".");
    m.certain = false;
    return m;
}

// What a node's callers did with the mail: the messages sent and the subjects of those
// they killed, for the check.
struct NodeMail {
    std::vector<hw::check::SentMessage> sent;
    std::vector<std::string> killed;
    long number = 0;
};

// The soak subject ("Soak mail 3.7.12") of the message a reading screen shows, if any.
std::string shownSubject(std::string_view screen)
{
    const std::size_t label = screen.rfind("SUBJECT: ");
    if (label == std::string_view::npos) return {};
    const std::size_t at = screen.find("Soak mail ", label);
    if (at == std::string_view::npos) return {};
    std::size_t end = at + 10;
    while (end < screen.size() && ((screen[end] >= '0' && screen[end] <= '9') || screen[end] == '.')) ++end;
    std::string subject(screen.substr(at, end - at));
    while (!subject.empty() && subject.back() == '.') subject.pop_back();
    return subject;
}

// One call of `caller` on `node`; killed after `killAfter` answers (or never, when -1),
// a few hundred microseconds after the answer went out.
void oneCall(const Settings& s, int node, int caller, int killAfter, std::mt19937& random, Tally& t, NodeMail& mail)
{
    const std::string nodeDir = "node" + std::to_string(node);
    const std::string name = callerName(caller);
    hw::DropFile drop;
    drop.line(1) = "COM1:";
    drop.line(2) = "115200";
    drop.line(10) = name;
    std::ofstream(nodePath(s, node) + "/" + nodeDir + "/DOOR.SYS", std::ios::binary) << drop.text();

    // What the caller will do at the main menu: up to two sends and a reading, in some
    // order, then leave.
    std::string plan;
    for (int i = static_cast<int>(random() % 3); i > 0; --i) plan += 'D';
    if (random() % 3 != 0) plan.insert(random() % (plan.size() + 1), 1, 'C');
    plan += 'J';
    std::size_t step = 0;
    // The message being sent, when the caller is sending one; its index in mail.sent once
    // the caller has pressed S.
    std::optional<hw::check::SentMessage> sending;
    std::size_t saving = 0;
    bool saveAsked = false, noSuchMember = false;
    const int callers = s.doors * s.callersEach;

    DoorCall call(s, nodePath(s, node), "NODE" + std::to_string(node) + ".CFG");
    ++t.calls;
    const std::string password = "PW" + std::to_string(caller);
    int answered = 0;
    bool joined = false, leaving = false;
    for (const Answer* a; (a = call.next(30s)) != nullptr;) {
        if (s.thinkMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(random() % static_cast<unsigned>(s.thinkMs)));
        switch (a->kind) {
        case Answer::Keys: call.send(a->keys); break;
        case Answer::Password: call.send(password + "\r"); break;
        case Answer::Bio:
            if (!sending) {
                call.send("Soaking.\r\r");
                break;
            }
            for (const std::string& line : sending->lines) call.send(line + "\r");
            call.send("\r");
            break;
        case Answer::Joined:
            joined = true;
            call.send(a->keys);
            break;
        case Answer::LoggedOn: call.send(password + "\r"); break;
        case Answer::WrongPassword:
            ++t.odd;
            complain(node, name, "the password it chose was refused");
            break;
        case Answer::Command: {
            // Back at the menu: whatever was being sent is sent or given up.
            sending.reset();
            saveAsked = false;
            noSuchMember = false;
            const char c = step < plan.size() ? plan[step++] : 'J';
            if (c == 'D') {
                int to = static_cast<int>(random() % static_cast<unsigned>(callers - 1));
                if (to >= caller) ++to;
                sending = soakMessage(node, caller, to, ++mail.number, random);
            }
            leaving = c == 'J';
            call.send(std::string(1, c) + "\r");
            break;
        }
        case Answer::Recipient:
            // A soak caller who has not signed up yet gets no mail: back to the menu.
            call.send(sending && !noSuchMember ? sending->to + "\r" : "\r");
            break;
        case Answer::NoSuchMember:
            noSuchMember = true;
            ++t.noRecipient;
            break;
        case Answer::Subject: call.send(sending ? sending->subject + "\r" : "\r"); break;
        case Answer::EditorCommand:
            if (sending && !saveAsked) {
                // From the S on the message may be stored, whatever happens to the call.
                saveAsked = true;
                saving = mail.sent.size();
                mail.sent.push_back(*sending);
                ++t.sentPerhaps;
            }
            // The message's editor takes a line.
            call.send(sending ? "S\r" : a->keys);
            break;
        case Answer::Saved:
            if (saveAsked && !mail.sent[saving].certain) {
                mail.sent[saving].certain = true;
                --t.sentPerhaps;
                ++t.sent;
            }
            break;
        case Answer::ReadMail: {
            // The caller reads its own mail only, and the lines shown are those its sender
            // wrote to it.
            const std::string_view screen = call.sinceLastAnswer();
            const bool mine = screen.find("SUBJECT: ") == std::string_view::npos ||
                              screen.find("TO: " + name + " ") != std::string_view::npos;
            bool linesMine = true;
            for (std::size_t at = screen.find(", written to "); at != std::string_view::npos;
                 at = screen.find(", written to ", at + 1))
                linesMine = linesMine && screen.substr(at + 13, name.size() + 1) == name + ".";
            if (!mine || !linesMine) {
                ++t.odd;
                complain(node, name, "it was shown mail that is not its own: \"" + call.lastWords() + "\"");
            }
            // Mostly the next message, sometimes killed, now and then the end of reading.
            const unsigned r = random() % 10;
            const char key = r < 5 ? 'N' : r < 9 ? 'K' : 'Q';
            ++t.messagesRead;
            if (key == 'K') {
                ++t.messagesKilled;
                // A long message's text came in pages: its header is before the last of them.
                const std::string subject = shownSubject(call.shownSoFar());
                if (!subject.empty()) mail.killed.push_back(subject);
            }
            call.send(std::string(1, key));
            break;
        }
        }
        if (answered++ == killAfter) {
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 2000));
            call.kill();
            ++t.killed;
            return;
        }
        if (leaving) break;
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

// The messages a node sent, one a line: certain or perhaps, then from, to, subject and the
// text's lines, between tabs; and "killed" with the subject of each message its callers
// killed.
std::string sentFile(const Settings& s, int node) { return s.dir + "/soak/sent" + std::to_string(node); }

void writeSent(const Settings& s, int node, const NodeMail& mail)
{
    std::ofstream out(sentFile(s, node), std::ios::binary);
    for (const hw::check::SentMessage& m : mail.sent) {
        out << (m.certain ? "certain" : "perhaps") << '\t' << m.from << '\t' << m.to << '\t' << m.subject;
        for (const std::string& line : m.lines) out << '\t' << line;
        out << '\n';
    }
    for (const std::string& subject : mail.killed) out << "killed\t" << subject << '\n';
}

std::vector<hw::check::SentMessage> readSent(const Settings& s)
{
    std::vector<hw::check::SentMessage> sent;
    std::set<std::string> killed;
    for (int node = 0; node < s.doors; ++node) {
        std::ifstream in(sentFile(s, node), std::ios::binary);
        for (std::string line; std::getline(in, line);) {
            std::vector<std::string> f;
            for (std::size_t at = 0;;) {
                const std::size_t tab = line.find('\t', at);
                f.push_back(line.substr(at, tab - at));
                if (tab == std::string::npos) break;
                at = tab + 1;
            }
            if (f.size() == 2 && f[0] == "killed") killed.insert(f[1]);
            if (f.size() < 5) continue;
            hw::check::SentMessage m;
            m.certain = f[0] == "certain";
            m.from = f[1];
            m.to = f[2];
            m.subject = f[3];
            m.lines.assign(f.begin() + 4, f.end());
            sent.push_back(std::move(m));
        }
    }
    for (hw::check::SentMessage& m : sent) m.killed = killed.count(m.subject) > 0;
    return sent;
}

[[noreturn]] void runNode(const Settings& s, int node, int reportFd)
{
    std::mt19937 random(s.seed * 7919u + static_cast<unsigned>(node));
    Tally t;
    NodeMail mail;
    const auto until = Clock::now() + std::chrono::seconds(s.seconds);
    // A node whose calls keep going wrong has said what there is to say.
    while (Clock::now() < until && t.odd < 10) {
        const int caller = node + s.doors * static_cast<int>(random() % static_cast<unsigned>(s.callersEach));
        // A sign-up answers about twenty prompts, a log-on four or five, and the mail up to
        // twenty more.
        const int killAfter = static_cast<int>(random() % 100) < s.killPercent ? static_cast<int>(random() % 40) : -1;
        oneCall(s, node, caller, killAfter, random, t, mail);
    }
    writeSent(s, node, mail);
    std::string report;
    for (long n : {t.calls, t.signUps, t.logOns, t.killed, t.odd, t.sent, t.sentPerhaps, t.noRecipient, t.messagesRead,
                   t.messagesKilled})
        report += std::to_string(n) + " ";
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
    fs::create_directories(s.dir + "/soak");
    // The BBS's utility that gives the highest message number answers with none, so that
    // the notice of a message sent ends at once, on the door's word that the BBS was not
    // told, rather than on the seconds a missing utility's notice or a notice sent waits.
    fs::create_directories(s.dir + "/utils");
    const std::string high = s.dir + "/utils/utihigh";
    std::ofstream(high, std::ios::binary) << "#!/bin/sh\necho -1 > \"$2\"\n";
    ::chmod(high.c_str(), 0755);
    for (int node = 0; node < s.doors; ++node) {
        fs::create_directories(s.dir + "/node" + std::to_string(node));
        hw::ConfigFile config;
        config.line(1) = "node" + std::to_string(node);
        config.line(8) = "utils";
        config.line(9) = "node" + std::to_string(node);
        std::ofstream(s.dir + "/NODE" + std::to_string(node) + ".CFG", std::ios::binary) << config.text();
    }
}

// HW-UTIL packing in a child process of its own for as long as the doors call; its tally
// comes back on the pipe.
std::pair<pid_t, int> startPacker(const Settings& s)
{
    int report[2];
    if (::pipe(report) != 0) std::exit(3);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(report[0]);
        hw::soak::PackerSettings p;
        p.util = s.util;
        p.dir = s.packAt.empty() ? s.dir : s.packAt;
        p.config = "NODE0.CFG";
        p.runFor = std::chrono::seconds(s.seconds);
        const std::string tally = hw::soak::encode(hw::soak::runPacker(p));
        if (::write(report[1], tally.data(), tally.size()) < 0) {}
        ::_exit(0);
    }
    ::close(report[1]);
    return {pid, report[0]};
}

int usage()
{
    std::fputs("Usage: hw_soak --door=PROGRAM [--util=PROGRAM --pack|--pack-at=DIRECTORY] [--dir=DIRECTORY]\n"
               "               [--also-at=DIRECTORY]... [--doors=16] [--seconds=120] [--kill-percent=30]\n"
               "               [--callers-each=6] [--think-ms=0] [--seed=1]\n"
               "Without --dir the door directory is made fresh in /tmp, and removed again\n"
               "when every file agrees with the others. --pack has HW-UTIL (--util) pack the\n"
               "member files and the mail over and over while the doors call; --pack-at does\n"
               "it through another path to the door directory (another host's mount of it).\n"
               "--also-at names such a path too: the door copies take turns among the paths.\n"
               "--think-ms has each caller wait up to that long before each answer, as people do.\n",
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
        else if (const char* v = value("--util=")) s.util = v;
        else if (a == "--pack") s.pack = true;
        else if (const char* v = value("--pack-at=")) {
            s.pack = true;
            s.packAt = v;
        }
        else if (const char* v = value("--also-at=")) s.alsoAt.emplace_back(v);
        else if (const char* v = value("--dir=")) s.dir = v;
        else if (const char* v = value("--doors=")) s.doors = std::atoi(v);
        else if (const char* v = value("--seconds=")) s.seconds = std::atoi(v);
        else if (const char* v = value("--kill-percent=")) s.killPercent = std::atoi(v);
        else if (const char* v = value("--callers-each=")) s.callersEach = std::atoi(v);
        else if (const char* v = value("--think-ms=")) s.thinkMs = std::atoi(v);
        else if (const char* v = value("--seed=")) s.seed = static_cast<unsigned>(std::atoi(v));
        else return usage();
    }
    if (s.door.empty() || s.doors < 1 || s.seconds < 1 || s.callersEach < 1 || (s.pack && s.util.empty()))
        return usage();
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
    if (s.pack) s.util = std::filesystem::absolute(s.util).string();
    if (!s.packAt.empty()) s.packAt = std::filesystem::absolute(s.packAt).string();
    for (std::string& path : s.alsoAt) path = std::filesystem::absolute(path).string();
    ::signal(SIGPIPE, SIG_IGN);
    prepare(s);
    const auto started = Clock::now();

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
    std::optional<std::pair<pid_t, int>> packer;
    if (s.pack) packer = startPacker(s);
    Tally all;
    for (auto [pid, fd] : nodes) {
        char buf[256] = {};
        const ssize_t n = ::read(fd, buf, sizeof buf - 1);
        ::close(fd);
        ::waitpid(pid, nullptr, 0);
        Tally t;
        if (n <= 0 || std::sscanf(buf, "%ld %ld %ld %ld %ld %ld %ld %ld %ld %ld", &t.calls, &t.signUps, &t.logOns,
                                  &t.killed, &t.odd, &t.sent, &t.sentPerhaps, &t.noRecipient, &t.messagesRead,
                                  &t.messagesKilled) != 10) {
            ++all.odd;
            continue;
        }
        all.calls += t.calls;
        all.signUps += t.signUps;
        all.logOns += t.logOns;
        all.killed += t.killed;
        all.odd += t.odd;
        all.sent += t.sent;
        all.sentPerhaps += t.sentPerhaps;
        all.noRecipient += t.noRecipient;
        all.messagesRead += t.messagesRead;
        all.messagesKilled += t.messagesKilled;
    }
    const double minutes = std::chrono::duration<double>(Clock::now() - started).count() / 60;
    std::printf("%d door copies for %d s on %zu path(s): %ld calls, %ld sign-ups and %ld log-ons finished "
                "(%.0f a minute), %ld killed, %ld odd\n",
                s.doors, s.seconds, 1 + s.alsoAt.size(), all.calls, all.signUps, all.logOns,
                static_cast<double>(all.signUps + all.logOns) / minutes, all.killed, all.odd);
    hw::soak::PackerTally packs;
    if (packer) {
        std::string report;
        char buf[256];
        for (ssize_t n; (n = ::read(packer->second, buf, sizeof buf)) > 0;) report.append(buf, static_cast<std::size_t>(n));
        ::close(packer->second);
        ::waitpid(packer->first, nullptr, 0);
        if (!hw::soak::decode(report, packs)) packs.odd = 1;
        all.odd += packs.odd;
    }
    std::printf("mail: %ld messages saved, %ld perhaps (killed at the save), %ld sends to callers not signed up yet; "
                "%ld messages read, %ld of them killed\n",
                all.sent, all.sentPerhaps, all.noRecipient, all.messagesRead, all.messagesKilled);
    if (packer) std::printf("%s\n", hw::soak::describe(packs).c_str());

    const hw::check::MemberFiles files = hw::check::checkMemberFiles(s.dir);
    const std::vector<hw::check::SentMessage> sent = readSent(s);
    const std::vector<std::string> problems = hw::check::checkDoorDirectory(s.dir, &sent);
    const hw::check::MailFiles mailFiles = hw::check::checkMailFiles(s.dir, {});
    std::printf("%s: %zu members, %zu calls logged, %ld counted; %zu messages in %ld lines of text\n", s.dir.c_str(),
                files.members.size(), files.calls.size(), files.totalCalls, mailFiles.messages.size(),
                mailFiles.datNextFree - 2);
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
