// The mount check at start-up: a door directory on a mount that keeps byte-range locks to
// one host is found from the mount table and named with what to change.
#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/lock_sharing.h"

namespace hw {
namespace {

namespace fs = std::filesystem;

struct LocksCase {
    const char* name;
    const char* line;   // a line of /proc/self/mountinfo
    const char* cause;  // what keeps the locks local, or "" when they are shared
};

// Lines as the kernel writes them, the file system's own options after the type and source.
const LocksCase kCases[] = {
    {"Nfs4Shared", "41 28 0:50 / /bbs rw,relatime shared:30 - nfs4 srv:/bbs rw,vers=4.2,hard,local_lock=none,addr=10.0.0.2", ""},
    {"Nfs4LocalAll", "41 28 0:50 / /bbs rw,relatime - nfs4 srv:/bbs rw,vers=4.2,local_lock=all,addr=10.0.0.2", "local_lock=all"},
    {"NfsLocalPosix", "41 28 0:50 / /bbs rw - nfs srv:/bbs rw,vers=3,local_lock=posix", "local_lock=posix"},
    {"NfsLocalFlockOnly", "41 28 0:50 / /bbs rw - nfs srv:/bbs rw,vers=3,local_lock=flock", ""},
    {"Nfs3NoLock", "41 28 0:50 / /bbs rw - nfs srv:/bbs rw,vers=3,nolock,proto=tcp", "nolock"},
    {"CifsWithLocks", "41 28 0:50 / /bbs rw - cifs //srv/bbs rw,vers=3.1.1,cache=strict", ""},
    {"CifsNoBrl", "41 28 0:50 / /bbs rw - cifs //srv/bbs rw,vers=3.1.1,nobrl", "nobrl"},
    {"Sshfs", "41 28 0:50 / /bbs rw,nosuid - fuse.sshfs bbs@srv:/bbs rw,user_id=0,group_id=0", "fuse.sshfs"},
    {"Glusterfs", "41 28 0:50 / /bbs rw - fuse.glusterfs srv:bbs rw,user_id=0,group_id=0,allow_other", ""},
    {"Ext4", "41 28 254:0 / /bbs rw,relatime - ext4 /dev/vda rw", ""},
};

class LocalLocksOfMount : public testing::TestWithParam<LocksCase> {};

TEST_P(LocalLocksOfMount, IsFoundFromTheOptions)
{
    const std::vector<MountEntry> table = parseMountTable(GetParam().line);
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].mountPoint, "/bbs");
    const auto local = localLocksOf(table[0]);
    EXPECT_EQ(local ? local->cause : "", GetParam().cause);
    if (local) {
        EXPECT_FALSE(local->remedy.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Mounts, LocalLocksOfMount, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<LocksCase>& i) { return std::string(i.param.name); });

TEST(MountTable, TheDeepestMountHoldingAPathIsItsOwnAndTheLastOnAPointWins)
{
    const std::vector<MountEntry> table = parseMountTable(
        "22 1 254:0 / / rw - ext4 /dev/vda rw\n"
        "41 22 0:50 / /srv/bbs rw - nfs4 a:/bbs rw,local_lock=all\n"
        "42 22 0:51 / /srv/bbs rw - nfs4 b:/bbs rw,local_lock=none\n"
        "43 22 0:52 / /srv/bbs\\040two rw - cifs //c/bbs rw,nobrl\n"
        "garbage that is no mount line\n");
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(mountHolding(table, "/srv/bbs/door")->source, "b:/bbs");
    EXPECT_EQ(mountHolding(table, "/srv/bbs")->source, "b:/bbs");
    EXPECT_EQ(mountHolding(table, "/srv/bbs two/door")->source, "//c/bbs");
    // A name that only starts like the mount point is not on it.
    EXPECT_EQ(mountHolding(table, "/srv/bbsx")->source, "/dev/vda");
}

// The line the programs print: it names the directory, the mount and the option, and says
// how a single node goes on.
TEST(UnsharedLocksRefusal, NamesTheMountAndTheOptionToChange)
{
    std::string pattern = (fs::temp_directory_path() / "hw-mounts-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path dir = fs::canonical(pattern);
    fs::create_directory(dir / "door");
    const auto table = [&](const std::string& lines) {
        std::ofstream(dir / "mountinfo", std::ios::binary) << lines;
        return (dir / "mountinfo").string();
    };
    const std::string root = "22 1 254:0 / / rw - ext4 /dev/vda rw\n";
    const std::string nfs = "41 22 0:50 / " + dir.string() + " rw - nfs4 srv:/bbs rw,vers=4.2,local_lock=all\n";

    const auto refusal = unsharedLocksRefusal("heartwynder", (dir / "door").string(), "--single-node", table(root + nfs));
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->rfind("heartwynder: ", 0), 0u);
    const std::string parts[] = {(dir / "door").string(), "nfs4 srv:/bbs", "local_lock=all", "local_lock=none",
                                 "--single-node", "HEARTWYNDER_SINGLE_NODE=1"};
    for (const std::string& part : parts)
        EXPECT_NE(refusal->find(part), std::string::npos) << part << " in: " << *refusal;
    EXPECT_EQ(refusal->find('\n'), std::string::npos);

    // The path the program was given may be relative, or go through a symlink.
    fs::create_directory_symlink(dir / "door", dir / "link");
    const fs::path here = fs::current_path();
    fs::current_path(dir);
    EXPECT_TRUE(unsharedLocksRefusal("HW-UTIL", "link", "--single-node", table(root + nfs)));
    fs::current_path(here);

    // A local disk mounted over the share holds the directory: nothing to refuse.
    const std::string local = "50 41 254:1 / " + dir.string() + "/door rw - ext4 /dev/vdb rw\n";
    EXPECT_FALSE(unsharedLocksRefusal("heartwynder", (dir / "door").string(), "--single-node", table(root + nfs + local)));
    // No mount table to read: the program goes on as on any disk.
    EXPECT_FALSE(unsharedLocksRefusal("heartwynder", (dir / "door").string(), "--single-node", (dir / "none").string()));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace hw
