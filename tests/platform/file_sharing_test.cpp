// Door copies share the data files; a program that replaces a file holds it alone, and a
// door that opens it meanwhile waits and then opens the file the name stands for.
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/failure.h"
#include "platform/file_set.h"
#include "platform/files.h"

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
        ::usleep(200 * 1000);  // the door is waiting by now, on the old file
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
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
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
