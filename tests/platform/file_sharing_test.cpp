// Door copies share the data files; a program that replaces a file holds it alone, and a
// door that opens it meanwhile waits and then opens the file the name stands for. While
// such a program waits for the doors, their next commands hold back.
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/failure.h"
#include "platform/file_set.h"
#include "platform/files.h"
#include "tests/support/thread_state.h"

namespace hw {
namespace {

namespace fs = std::filesystem;

struct Dir {
    Dir()
    {
        std::string pattern = (fs::temp_directory_path() / "hw-sharing-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
        path = pattern;
    }
    ~Dir() { fs::remove_all(path); }
    std::string file(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

// Waits until a lock request on `path` waits for another's: the kernel lists it in
// /proc/locks with "->" before its kind, on the file's inode. False after half a minute.
bool waitForAWaiter(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    const std::string inode = ":" + std::to_string(st.st_ino);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream locks("/proc/locks");
        for (std::string line; std::getline(locks, line);) {
            std::istringstream fields(line);
            std::string number, arrow, device;
            fields >> number >> arrow;
            if (arrow != "->") continue;
            for (int skip = 0; skip < 4; ++skip) fields >> device;  // kind, advisory, access, pid
            fields >> device;
            if (device.size() > inode.size() && device.compare(device.size() - inode.size(), inode.size(), inode) == 0)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

TEST(FileSharing, ExclusiveUseIsRefusedWhileAnotherProgramHasTheFile)
{
    FileLayer files;
    Dir d;
    RecordFile door(files, d.file("USERS.DAT"), 4);
    RecordFile otherDoor(files, d.file("USERS.DAT"), 4);
    try {
        RecordFile utility(files, d.file("USERS.DAT"), 4, Sharing::Exclusive);
        ADD_FAILURE() << "the utility took a file a door has open";
    } catch (const Failure& f) {
        EXPECT_EQ(f.code, static_cast<int>(ErrorCode::PermissionDenied));
    }
}

// The door opens while the utility holds the file, waits, and reads the new file once the
// utility has swapped it in, not the old one it first found under the name.
TEST(FileSharing, ADoorWaitsForAReplacementAndOpensTheNewFile)
{
    FileLayer files;
    Dir d;
    {
        RecordFile f(files, d.file("USERS.DAT"), 4);
        f.write(1, "OLD!");
    }
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t utility = ::fork();
    ASSERT_GE(utility, 0);
    if (utility == 0) {
        RecordFile held(files, d.file("USERS.DAT"), 4, Sharing::Exclusive);
        char c = 'x';
        [[maybe_unused]] ssize_t w = ::write(ready[1], &c, 1);
        if (!waitForAWaiter(d.file("USERS.DAT"))) ::_exit(3);
        {
            RecordFile fresh(files, d.file("USERS.TMP"), 4, Sharing::Unguarded);
            fresh.write(1, "NEW!");
        }
        replaceFiles(files, {{d.file("USERS.TMP"), d.file("USERS.DAT"), ""}});
        ::_exit(0);
    }
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    RecordFile door(files, d.file("USERS.DAT"), 4);
    EXPECT_EQ(door.read(1), "NEW!");
    int status = 0;
    ::waitpid(utility, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 3) << "the door never waited for the file";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A file marked as waited for: a door's first open holds back until the mark goes; an
// open while the door has a file open already (the next of a command's group, which the
// waiting program may be waiting for) goes ahead at once.
TEST(FileSharing, ADoorsNextCommandHoldsBackWhileAFileIsWaitedFor)
{
    Dir d;
    FileLayer files;  // the door's
    RecordFile(files, d.file("USERS.DAT"), 4).write(1, "DOOR");
    auto mark = std::make_unique<WaitingMark>(d.file("USERS.DAT"));
    std::atomic<pid_t> tid{0};
    std::atomic<bool> opened{false};
    std::thread door([&] {
        tid = test::threadId();
        RecordFile f(files, d.file("USERS.DAT"), 4);
        opened = true;
    });
    EXPECT_TRUE(test::sleepsIn(tid, {SYS_nanosleep, SYS_clock_nanosleep})) << "the open did not hold back";
    EXPECT_FALSE(opened);
    mark.reset();
    door.join();
    EXPECT_TRUE(opened);

    mark = std::make_unique<WaitingMark>(d.file("USERS.DAT"));
    RecordFile first(files, d.file("USERS.IDX"), 4);
    tid = 0;
    opened = false;
    std::thread sameCommand([&] {
        tid = test::threadId();
        RecordFile f(files, d.file("USERS.DAT"), 4);
        opened = true;
    });
    EXPECT_FALSE(test::sleepsIn(tid, {SYS_nanosleep, SYS_clock_nanosleep}, std::chrono::milliseconds(200)) && !opened)
        << "an open with a file open already held back";
    sameCommand.join();
    EXPECT_TRUE(opened);
}

// A replacement killed between its renames is completed by the next door that opens one
// of the files, before it reads anything.
TEST(FileSharing, OpeningCompletesAnInterruptedReplacement)
{
    FileLayer files;
    Dir d;
    const auto put = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(d.file(name), std::ios::binary) << bytes;
    };
    put("MSGS.DAT", "new1");  // the first rename was done
    put("IDX.TMP", "new2");
    put("MSGS.IDX", "old2");
    put("REPLACE.JNL", "HEARTWYNDER REPLACE 1\r\n2\r\n" + d.file("MSGS.TMP") + "\r\n" + d.file("MSGS.DAT") +
                           "\r\n\r\n" + d.file("IDX.TMP") + "\r\n" + d.file("MSGS.IDX") + "\r\n\r\n");
    RecordFile index(files, d.file("MSGS.IDX"), 4);
    EXPECT_EQ(index.read(1), "new2");
    EXPECT_FALSE(fs::exists(d.file("REPLACE.JNL")));
}

}  // namespace
}  // namespace hw
