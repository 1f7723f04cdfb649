// Hand-made hostile files given to the utility's operations: each is refused in the
// message box with the file and the error number, or taken as it stands, never with a
// crash, and always in bounded memory (the run has 512 MB of address space, where a
// file of 2 GB read whole would not fit) and with every file left as it was.
#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>

#include "tests/support/case_names.h"
#include "tests/util/util_rig.h"

namespace hw::test {
namespace {

constexpr std::int64_t kTwoGigabytes = std::int64_t{2} << 30;

// What a file is, without reading a sparse one of gigabytes whole: its size and the
// bytes at both ends.
using Fingerprints = std::map<std::string, std::string>;

struct Hostile {
    const char* what;
    std::function<void(DoorRig&)> make;  // over the fixture's club
    const char* keys;                    // from the main menu to the end of the run
    const char* report;                  // the line for standard error; empty when it goes through
};

void PrintTo(const Hostile& h, std::ostream* os) { *os << h.what; }

void sparse(DoorRig& rig, const std::string& name, const std::string& start)
{
    rig.writeFile(name, start);
    ::truncate((rig.dir() + "/" + name).c_str(), kTwoGigabytes);
}

const Hostile kHostile[] = {
    {"a message index of 2 GB that counts 15 million records",
     [](DoorRig& r) { sparse(r, "MSGS.IDX", mailHeader(15e6f, 136) + message(2, "ROSE", "SAM", 1)); }, "A\r3\r",
     "HW-UTIL: reading the next free record 15000000 (past what a message base holds) in record 1 of MSGS.IDX: "
     "Bad record number (63). No file was changed."},
    {"message lines of 2 GB that count 15 million records",
     [](DoorRig& r) { sparse(r, "MSGS.DAT", mailHeader(15e6f, 104) + line(0, "Hello Sam.")); }, "A\r3\r",
     "HW-UTIL: reading the next free record 15000000 (past what a message base holds) in record 1 of MSGS.DAT: "
     "Bad record number (63). No file was changed."},
    {"a negative next free",
     [](DoorRig& r) { r.writeFile("MSGS.IDX", mailHeader(-5, 136) + message(2, "ROSE", "SAM", 1)); }, "A\r3\r",
     "HW-UTIL: reading the next free record in record 1 of MSGS.IDX: Bad record number (63). No file was changed."},
    {"a negative highest record",
     [](DoorRig& r) {
         std::string users = r.readFile("USERS.DAT");
         users.replace(34, 6, "    -3");
         r.writeFile("USERS.DAT", users);
     },
     "6\r",
     "HW-UTIL: reading the highest record in record 1 of USERS.DAT: Type mismatch (13). No file was changed."},
    {"a member file of 2 GB that counts the most records there are",
     [](DoorRig& r) {
         std::string users = r.readFile("USERS.DAT");
         users.replace(0, 6, num(32768));
         users.replace(34, 6, num(32767));
         sparse(r, "USERS.DAT", users);
     },
     "B\r01-01-1990\rN\r ", ""},
    {"a member file cut in the middle of its last record",
     [](DoorRig& r) {
         const std::string users = r.readFile("USERS.DAT");
         r.writeFile("USERS.DAT", users.substr(0, users.size() - 300));
     },
     "C\r ", ""},
};

class HostileFiles : public UtilRig {
protected:
    void SetUp() override
    {
        UtilRig::SetUp();
        TestMember rose;
        rose.record.name = "ROSE";
        TestMember sam;
        sam.record.name = "SAM \xe9\xfc\x81";  // bytes above 127, as a code page 437 name has them
        rig.writeFile("USERS.DAT", usersHeader(4, 40, 2, "11-11-2026", 3) + rose.usersDatBytes() + sam.usersDatBytes());
        rig.writeFile("MATCH.DAT", matchHeader(3) + matchRecord("ROSE", "...ABC") + matchRecord(sam.record.name, "...ABC"));
        rig.writeFile("USERS.IDX", indexHeader(3) + indexEntry("ROSE", 2) + indexEntry(sam.record.name, 3));
        rig.writeFile("MSGS.IDX", mailHeader(4, 136) + message(2, "ROSE", sam.record.name, 1) + message(3, sam.record.name, "ROSE", 3));
        rig.writeFile("MSGS.DAT", mailHeader(4, 104) + line(0, "Hello Sam.") + line(0, "Hi Rose."));
    }
    Fingerprints fingerprints() const
    {
        Fingerprints all;
        DIR* d = ::opendir(rig.dir().c_str());
        while (const dirent* e = ::readdir(d)) {
            if (e->d_name[0] == '.') continue;
            const std::string path = rig.dir() + "/" + e->d_name;
            struct stat st;
            ::stat(path.c_str(), &st);
            std::ifstream in(path, std::ios::binary);
            std::string head(4096, '\0'), tail(4096, '\0');
            in.read(head.data(), static_cast<std::streamsize>(head.size()));
            head.resize(static_cast<std::size_t>(in.gcount()));
            in.clear();
            in.seekg(-std::min<std::streamoff>(st.st_size, 4096), std::ios::end);
            in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
            tail.resize(static_cast<std::size_t>(in.gcount()));
            all[e->d_name] = std::to_string(st.st_size) + "|" + head + "|" + tail;
        }
        ::closedir(d);
        return all;
    }
    // The run in a child process with 512 MB of address space: its exit code and its line
    // for standard error, or how it died.
    std::string runBounded(const Hostile& h)
    {
        toMenu().send(h.keys);
        if (*h.report) rig.expectScreen("Press <Any Key> To Continue").send(" ");
        else quit();
        int out[2];
        if (::pipe(out) != 0) return "<no pipe>";
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(out[0]);
#if !defined(__SANITIZE_ADDRESS__)
            const rlimit limit{512u << 20, 512u << 20};
            ::setrlimit(RLIMIT_AS, &limit);
#endif
            const std::string seen = std::to_string(run()) + " " + report;
            if (::write(out[1], seen.data(), seen.size()) < 0) {}
            ::_exit(0);
        }
        ::close(out[1]);
        std::string seen;
        char buf[512];
        for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) seen.append(buf, static_cast<std::size_t>(n));
        ::close(out[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status)) return "<died of signal " + std::to_string(WTERMSIG(status)) + "> " + seen;
        return seen;
    }
};

class Refused : public HostileFiles, public ::testing::WithParamInterface<Hostile> {};

TEST_P(Refused, OrTakenInBoundedMemoryAndLeftAsTheyWere)
{
    const Hostile& h = GetParam();
    h.make(rig);
    const Fingerprints before = fingerprints();
    const std::string seen = runBounded(h);
    EXPECT_EQ(seen, *h.report ? std::string("3 ") + h.report : std::string("0 ")) << seen;
    Fingerprints after = fingerprints();
    after.erase("USER.TXT");  // what the member list writes
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Table, Refused, ::testing::ValuesIn(kHostile), namedBy(&Hostile::what));

// A name with bytes above 127 goes through a rebuild byte for byte.
TEST_F(HostileFiles, NamesWithBytesAbove127AreKeptAsTheyAre)
{
    toMenu().send("6\r");
    quit();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(rig.readFile("USERS.IDX"), indexHeader(3) + indexEntry("ROSE", 2) + indexEntry("SAM \xe9\xfc\x81", 3));
}

}  // namespace
}  // namespace hw::test
