// The utility run by a user other than root, on data files it may only read and in a door
// directory it may not write: each operation that would change them stops with the
// failure in the message box (exit code 3) and changes nothing, and none of them waits
// as if a door had the files.
#include <sys/stat.h>

#include <map>

#include "tests/support/unprivileged.h"
#include "tests/util/util_rig.h"

namespace hw::test {
namespace {

using Files = std::map<std::string, std::string>;

struct Operation {
    const char* what;
    const char* keys;        // from the main menu to the moment it holds the files
    const char* toTheWrite;  // the keys after that, up to its first new file
};

const Operation kOperations[] = {
    {"the member pack", "B\r06-01-1993\r", ""},
    {"the message pack", "A\r3\r", "Y"},
    {"the match file's rebuild", "5\r", ""},
    {"the index's rebuild", "6\r", ""},
    {"re-creating the message files", "3\r", ""},
};

class UnwritableFiles : public UtilRig {
protected:
    void SetUp() override
    {
        UtilRig::SetUp();
        TestMember rose;
        rose.record.name = "ROSE";
        rose.record.lastDate = "01-15-1994";
        TestMember sam;
        sam.record.name = "SAM";
        sam.record.lastDate = "05-31-1993";
        rig.writeFile("USERS.DAT", usersHeader(4, 40, 2, "11-11-2026", 3) + rose.usersDatBytes() + sam.usersDatBytes());
        rig.writeFile("MATCH.DAT", matchHeader(3) + matchRecord("ROSE", "...ABC") + matchRecord("SAM", "...ABC"));
        rig.writeFile("USERS.IDX", indexHeader(3) + indexEntry("ROSE", 2) + indexEntry("SAM", 3));
        rig.writeFile("MSGS.IDX", mailHeader(4, 136) + message(2, "ROSE", "SAM", 1) + message(3, "SAM", "ROSE", 3));
        rig.writeFile("MSGS.DAT", mailHeader(4, 104) + line(0, "Hello Sam.") + line(0, "Hi Rose."));
        rig.writeFile("USER.LOG", int16(1) + zeros(77));
        openToEveryone(rig.dir());
    }
    // The operation as the user nobody: its exit code and the line it left for standard error.
    std::string runAsNobody(const std::string& keys)
    {
        return whereModesHold([&] {
            // The message box may cut the line short of the error number.
            toMenu().send(keys).expectScreen("Permission denie").send(" ");
            const int code = run();
            return std::to_string(code) + " " + report;
        });
    }
};

TEST_F(UnwritableFiles, ReadOnlyDataFilesStopEachOperationWithNothingChanged)
{
    for (const char* name : {"USERS.DAT", "USERS.IDX", "MATCH.DAT", "MSGS.DAT", "MSGS.IDX"})
        ::chmod((rig.dir() + "/" + name).c_str(), 0444);
    const Files before = files();
    for (const Operation& op : kOperations) {
        SCOPED_TRACE(op.what);
        const std::string seen = runAsNobody(op.keys);
        EXPECT_TRUE(seen.starts_with("3 HW-UTIL: opening for writing ")) << seen;
        EXPECT_NE(seen.find(": Permission denied (70). "), std::string::npos) << seen;
        EXPECT_EQ(files(), before);
    }
}

TEST_F(UnwritableFiles, AReadOnlyDirectoryStopsEachOperationWithNothingChanged)
{
    ::chmod(rig.dir().c_str(), 0555);
    const Files before = files();
    for (const Operation& op : kOperations) {
        SCOPED_TRACE(op.what);
        const std::string seen = runAsNobody(std::string(op.keys) + op.toTheWrite);
        EXPECT_TRUE(seen.starts_with("3 HW-UTIL: creating ")) << seen;
        EXPECT_NE(seen.find(": Permission denied (70). "), std::string::npos) << seen;
        EXPECT_EQ(files(), before);
    }
    ::chmod(rig.dir().c_str(), 0777);
}

}  // namespace
}  // namespace hw::test
