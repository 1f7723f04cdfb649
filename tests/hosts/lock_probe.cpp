// The locks the door takes, taken through one path to a door directory and looked for
// through another: two mounts of one shared volume stand for two hosts. Each lock is taken
// with the file layer's own code, as the door and HW-UTIL take it:
//
//   - the header lock (RangeLock on record 1) that every counter update holds: a node on
//     the other mount waits for it, and then reads what the holder wrote under it, even
//     after it read the record before it took the lock (a client that keeps file data in
//     a cache of its own would show the old record);
//   - the use of a file (Sharing): a door's Shared use refuses the utility's Exclusive
//     one on the other mount, and a door that opens a file the utility holds waits for
//     it, then opens the file that replaced it;
//   - a holder that is killed lets go: its locks do not outlive it on the server.
//
// Run by tests/hosts/shared_volume.sh with two mounts, and by the ordinary suite with a
// directory and a symlink to it. Exit code 0 when every lock held; each check says what
// it found. A lock that is never let go is a safety stop after 30 seconds, not a measure.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "datafiles/mail_records.h"
#include "datafiles/member_records.h"
#include "platform/failure.h"
#include "platform/file_set.h"
#include "platform/files.h"

namespace hw {
namespace {

constexpr unsigned kSafetySeconds = 30;

// One byte each way between the two hosts' processes.
struct Channel {
    int toB[2], toA[2];
    Channel()
    {
        if (::pipe(toB) != 0 || ::pipe(toA) != 0) std::exit(3);
    }
    static void put(int fd) { [[maybe_unused]] ssize_t n = ::write(fd, "!", 1); }
    static bool take(int fd)
    {
        char c;
        return ::read(fd, &c, 1) == 1;
    }
};

std::string recordText(const RecordFile& f, std::int64_t recNo)
{
    std::string r = f.read(recNo);
    return r.substr(0, r.find('\0'));
}

bool report(bool held, const std::string& what, const std::string& found)
{
    std::printf("%s %s: %s\n", held ? "held  " : "FAILED", what.c_str(), found.c_str());
    return held;
}

// Runs `a` in a child process (host A) and `b` here (host B); false when A went wrong.
bool onTwoHosts(const std::function<void(Channel&)>& a, const std::function<bool(Channel&)>& b, bool killA = false)
{
    Channel ch;
    const pid_t pid = ::fork();
    if (pid < 0) std::exit(3);
    if (pid == 0) {
        ::alarm(kSafetySeconds);
        try {
            a(ch);
        } catch (const Failure& f) {
            std::fprintf(stderr, "host A: %s\n", f.describe().c_str());
            ::_exit(1);
        }
        ::_exit(0);
    }
    bool held = false;
    try {
        held = b(ch);
    } catch (const Failure& f) {
        std::fprintf(stderr, "host B: %s\n", f.describe().c_str());
    }
    if (killA) ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return held && (killA || (WIFEXITED(status) && WEXITSTATUS(status) == 0));
}

bool headerLock(const std::string& dirA, const std::string& dirB)
{
    FileLayer files;  // each host has its own copy once forked
    const std::string usersA = dirA + "/USERS.DAT", usersB = dirB + "/USERS.DAT";
    return onTwoHosts(
        [&](Channel& ch) {
            RecordFile users(files, usersA, kUsersDatLength);
            users.write(1, "BEFORE THE LOCK");
            {
                RangeLock lock(users.fd(), 0, kUsersDatLength, users.name());
                users.write(1, "FIRST UNDER THE LOCK");
                Channel::put(ch.toB[1]);
                // B reads now, then waits for the lock; the holder takes its time.
                Channel::take(ch.toA[0]);
                ::usleep(300 * 1000);
                users.write(1, "LAST UNDER THE LOCK");
            }
        },
        [&](Channel& ch) {
            RecordFile users(files, usersB, kUsersDatLength);
            Channel::take(ch.toB[0]);
            const std::string before = recordText(users, 1);
            Channel::put(ch.toA[1]);
            RangeLock lock(users.fd(), 0, kUsersDatLength, users.name());
            const std::string after = recordText(users, 1);
            return report(before == "FIRST UNDER THE LOCK" && after == "LAST UNDER THE LOCK",
                          "header lock of USERS.DAT",
                          "read \"" + before + "\" while the other host held it, \"" + after + "\" once it was ours");
        });
}

bool sharedRefusesExclusive(const std::string& dirA, const std::string& dirB)
{
    FileLayer files;  // each host has its own copy once forked
    return onTwoHosts(
        [&](Channel& ch) {
            RecordFile door(files, dirA + "/USERS.IDX", kUsersIdxLength);
            Channel::put(ch.toB[1]);
            Channel::take(ch.toA[0]);
        },
        [&](Channel& ch) {
            Channel::take(ch.toB[0]);
            std::string found = "the utility's exclusive use was granted while a door had the file";
            bool held = false;
            try {
                RecordFile utility(files, dirB + "/USERS.IDX", kUsersIdxLength, Sharing::Exclusive);
            } catch (const Failure& f) {
                held = f.code == static_cast<int>(ErrorCode::PermissionDenied);
                found = f.describe();
            }
            Channel::put(ch.toA[1]);
            return report(held, "a door's use of USERS.IDX against the utility's", found);
        });
}

// The utility holds MSGS.IDX and packs it; a door on the other host opens it meanwhile.
bool exclusiveHoldsAndReplaces(const std::string& dirA, const std::string& dirB)
{
    FileLayer files;  // each host has its own copy once forked
    {
        RecordFile old(files, dirA + "/MSGS.IDX", kMsgsIdxLength, Sharing::Unguarded);
        old.write(1, "OLD!");
    }
    return onTwoHosts(
        [&](Channel& ch) {
            RecordFile held(files, dirA + "/MSGS.IDX", kMsgsIdxLength, Sharing::Exclusive);
            Channel::put(ch.toB[1]);
            ::usleep(500 * 1000);  // the door is waiting by now, on the old file
            {
                RecordFile packed(files, dirA + "/MSGSIDX.TMP", kMsgsIdxLength, Sharing::Unguarded);
                packed.write(1, "NEW!");
                packed.sync();
            }
            replaceFiles(files, {{dirA + "/MSGSIDX.TMP", dirA + "/MSGS.IDX", ""}});
        },
        [&](Channel& ch) {
            Channel::take(ch.toB[0]);
            RecordFile door(files, dirB + "/MSGS.IDX", kMsgsIdxLength);
            const std::string got = recordText(door, 1);
            return report(got == "NEW!", "the utility's use of MSGS.IDX against a door's",
                          "the door waited and then read \"" + got + "\" (the packed file says NEW!)");
        });
}

bool killedHolderLetsGo(const std::string& dirA, const std::string& dirB)
{
    FileLayer files;  // each host has its own copy once forked
    return onTwoHosts(
        [&](Channel& ch) {
            RecordFile users(files, dirA + "/USERS.DAT", kUsersDatLength, Sharing::Exclusive);
            RangeLock lock(users.fd(), 0, kUsersDatLength, users.name());
            Channel::put(ch.toB[1]);
            ::pause();
        },
        [&](Channel& ch) {
            Channel::take(ch.toB[0]);
            return true;
        },
        true) &&
           onTwoHosts([](Channel&) {},
                      [&](Channel&) {
                          ::alarm(kSafetySeconds);
                          // The server learns of the death a moment later: the utility, too,
                          // tries again until a file in use is free.
                          std::optional<RecordFile> users;
                          while (!users) {
                              try {
                                  users.emplace(files, dirB + "/USERS.DAT", kUsersDatLength, Sharing::Exclusive);
                              } catch (const Failure& f) {
                                  if (f.code != static_cast<int>(ErrorCode::PermissionDenied)) throw;
                                  ::usleep(50 * 1000);
                              }
                          }
                          RangeLock lock(users->fd(), 0, kUsersDatLength, users->name());
                          ::alarm(0);
                          return report(true, "locks of a killed holder", "gone with it: both taken on the other host");
                      });
}

}  // namespace
}  // namespace hw

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("Usage: hw_lock_probe DIR-A DIR-B\n"
                   "DIR-A and DIR-B are two paths to one scratch directory (two mounts of one shared\n"
                   "volume): locks taken through the one are looked for through the other.\n",
                   stderr);
        return 2;
    }
    // A directory of its own in the scratch one, so that no name a run before used (and a
    // host may still remember) comes into it.
    const std::string sub = "/probe." + std::to_string(::getpid());
    const std::string a = argv[1] + sub, b = argv[2] + sub;
    if (::mkdir(a.c_str(), 0700) != 0) {
        std::perror(a.c_str());
        return 3;
    }
    // A killed holder's lock that outlives it would hold this program forever.
    ::signal(SIGALRM, SIG_DFL);
    bool held = hw::headerLock(a, b);
    held = hw::sharedRefusesExclusive(a, b) && held;
    held = hw::exclusiveHoldsAndReplaces(a, b) && held;
    held = hw::killedHolderLetsGo(a, b) && held;
    for (const char* name : {"USERS.DAT", "USERS.IDX", "MSGS.IDX"}) ::unlink((a + "/" + name).c_str());
    ::rmdir(a.c_str());
    std::printf(held ? "every lock held across the two paths\n" : "a lock did not hold across the two paths\n");
    return held ? 0 : 1;
}
