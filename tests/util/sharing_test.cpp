// The utility and running doors share the data files: a pack waits while a door has one
// open (and the sysop may give up), and doors that sign members up and send mail while
// the packs run lose nothing and find nothing twice.
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <set>
#include <thread>

#include "datafiles/fields.h"
#include "datafiles/mail_files.h"
#include "datafiles/member_files.h"
#include "tests/util/util_rig.h"

namespace hw::test {
namespace {

// The screen line both waiting tests look for; seeing it shows that the utility met the open
// USERS.DAT and is retrying instead of stopping.
constexpr const char* kInUse = "USERS.DAT is in use by another program (error 70). Waiting...";

// Record 1 of each file is its header, so ROSE is record 2 and SAM record 3, the highest is 3 and
// the next free is 4. The match records start with answers "...ABC" so that a rebuild, which
// leaves blanks there, can be told from a file nobody touched.
class Sharing : public UtilRig {
protected:
    void SetUp() override
    {
        UtilRig::SetUp();
        std::string users = usersHeader(4, 9, 2, "12-01-2026", 3), match = matchHeader(3), index = indexHeader(3);
        for (const char* name : {"ROSE", "SAM"}) {
            TestMember m;
            m.record.name = name;
            users += m.usersDatBytes();
            match += matchRecord(name, "...ABC");
            index += indexEntry(name, name[0] == 'R' ? 2 : 3);
        }
        rig.writeFile("USERS.DAT", users);
        rig.writeFile("MATCH.DAT", match);
        rig.writeFile("USERS.IDX", index);
        rig.writeFile("MSGS.IDX", mailHeader(2, 136));
        rig.writeFile("MSGS.DAT", mailHeader(2, 104));
    }
    // Declared before the file opened through it: members are destroyed in reverse order, so the
    // file closes while its layer still exists.
    FileLayer doorFiles;
    std::unique_ptr<RecordFile> door;  // a door's open USERS.DAT
};

TEST_F(Sharing, ARebuildWaitsForTheDoorAndGoesOnWhenItClosesTheFile)
{
    const std::string users = rig.readFile("USERS.DAT");
    // The steps are queued here and carried out inside run(), so the door opens the file once the
    // menu is up and before the 5 is typed.
    toMenu().act([&] { door = std::make_unique<RecordFile>(doorFiles, rig.dir() + "/USERS.DAT", kUsersDatLength); });
    rig.send("5\r").expectScreen(kInUse).act([&] {
        EXPECT_EQ(at(23, 5, 26), "Press <Any Key> To Give Up");
        // The old header, " 3" padded to six characters, is still in place: the rebuild has not
        // begun on MATCH.DAT while it waits.
        EXPECT_EQ(rig.readFile("MATCH.DAT").substr(0, 6), num(3));
        door.reset();
    });
    // The next try, half a second on, finds the file free.
    rig.idle(2);
    quit();
    EXPECT_EQ(run(), 0);
    // The rebuilt records carry the names from USERS.DAT and 225 blanks for answers, so the
    // earlier "...ABC" must be gone.
    EXPECT_EQ(rig.readFile("MATCH.DAT"), matchHeader(3) + matchRecord("ROSE") + matchRecord("SAM"));
    EXPECT_EQ(rig.readFile("USERS.DAT"), users);
}

TEST_F(Sharing, GivingUpWhileADoorHasTheFileChangesNothing)
{
    const std::string users = rig.readFile("USERS.DAT"), match = rig.readFile("MATCH.DAT"),
                      index = rig.readFile("USERS.IDX");
    toMenu().act([&] { door = std::make_unique<RecordFile>(doorFiles, rig.dir() + "/USERS.DAT", kUsersDatLength); });
    // The first blank is the key press that gives up the wait; the one in the next statement
    // dismisses the box that reports it.
    rig.send("B\r").expectScreen("What cut off date").send("01-01-2030\r").expectScreen(kInUse).send(" ");
    rig.expectScreen("Given up: USERS.DAT is in use. No file was changed.").send(" ");
    quit();
    EXPECT_EQ(run(), 0);
    // Closed after run() has returned, so the file stayed in use for the whole run and the pack
    // had no chance to get through.
    door.reset();
    EXPECT_EQ(rig.readFile("USERS.DAT"), users);
    EXPECT_EQ(rig.readFile("MATCH.DAT"), match);
    EXPECT_EQ(rig.readFile("USERS.IDX"), index);
    // Giving up must also leave no half-built work file in the directory.
    for (const char* work : {"USERS.TMP", "MATCH.TMP", "USERIDX.TMP", "PURGE.TMP"}) EXPECT_FALSE(rig.fileExists(work));
}

// A door's sign-up of a new member and the first message the member sends, each as the
// door does it: the files opened, the update made, the files closed.
void doorCall(const std::string& name)
{
    // The file names used below carry no directory, so the caller has to be in the data directory
    // already.
    FileLayer files;  // the door's own
    {
        // The inner block closes the three member files before the mail files are opened, so one
        // call never holds both sets at once.
        RecordFile usersDat(files, kUsersDatName, kUsersDatLength), usersIdx(files, kUsersIdxName, kUsersIdxLength),
            matchDat(files, kMatchDatName, kMatchDatLength);
        TestMember m;
        m.record.name = name;
        m.record.city = "Tulsa, OK";
        m.record.password = "PW";
        m.record.lastTime = "20:00";
        m.record.answers = std::string(75, 'B');
        m.match.answers.fill("B");
        storeMember(usersDat, usersIdx, matchDat, m, "12-20-2026");
    }
    RecordFile msgsDat(files, kMsgsDatName, kMsgsDatLength), msgsIdx(files, kMsgsIdxName, kMsgsIdxLength);
    // The first text line names the sender, which lets the test check after the packs that an
    // index record still leads to its own text.
    storeMessage(msgsDat, msgsIdx, {name, "ROSE", "12-20-2026", "20:01", "Hello", {"From " + name, "the end"}});
}

std::string trimmed(std::string_view s) { return std::string(trimTrailingBlanks(s)); }

TEST_F(Sharing, DoorCallsDuringPacksLoseAndDoubleNothing)
{
    // Members last on long ago, and mail to and from them, for the packs to remove.
    {
        // Four members in records 2 to 5, hence highest 5 and next free 6.
        std::string users = usersHeader(6, 9, 4, "12-01-2026", 5), match = matchHeader(5), index = indexHeader(5);
        const char* names[] = {"ROSE", "SAM", "OLD ONE", "OLD TWO"};
        for (int i = 0; i < 4; ++i) {
            TestMember m;
            m.record.name = names[i];
            // The cut off date typed later, 01-01-2000, falls between these two dates, so ROSE and
            // SAM stay and the two old members go.
            m.record.lastDate = i < 2 ? "12-01-2026" : "01-01-1999";
            users += m.usersDatBytes();
            match += matchRecord(m.record.name, "...ABC");
            index += indexEntry(m.record.name, i + 2);
        }
        rig.writeFile("USERS.DAT", users);
        rig.writeFile("MATCH.DAT", match);
        rig.writeFile("USERS.IDX", index);
        // The first-line numbers 2, 3 and 4 match the order of the text records below, so SAM's
        // message owns "Stays", the one text of the three that must survive.
        rig.writeFile("MSGS.IDX", mailHeader(5, 136) + message(2, "OLD ONE", "ROSE", 0) + message(3, "SAM", "ROSE", 1) +
                                      message(4, "ROSE", "OLD TWO", 0));
        rig.writeFile("MSGS.DAT", mailHeader(5, 104) + line(0, "Gone soon") + line(0, "Stays") + line(0, "Gone too"));
    }
    constexpr int kDoors = 3, kCalls = 40;
    // Each door writes one byte after its second call, so three bytes read mean that all three
    // doors have started, with 38 calls each still to make.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    std::vector<pid_t> doors;
    for (int d = 1; d <= kDoors; ++d) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child leaves through _exit, which runs no destructors or exit handlers, so it cannot
        // tear down the fixture it shares with the parent. Its exit code tells the cause: 1 an
        // exception, 2 the directory, 3 the pipe.
        if (pid == 0) {
            int code = 0;
            try {
                // Changes the directory of this child alone; the parent goes on using full paths.
                if (::chdir(rig.dir().c_str()) != 0) ::_exit(2);
                for (int c = 1; c <= kCalls; ++c) {
                    doorCall("DOOR " + std::to_string(d) + " MEMBER " + std::to_string(c));
                    if (c == 2 && ::write(ready[1], "x", 1) != 1) code = 3;
                    std::this_thread::yield();
                }
            } catch (...) {
                code = 1;
            }
            ::_exit(code);
        }
        doors.push_back(pid);
    }
    // The packs start once every door is under way.
    for (int d = 0; d < kDoors; ++d) {
        char c;
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
    }
    ::close(ready[0]);
    ::close(ready[1]);
    toMenu().send("B\r").expectScreen("What cut off date").send("01-01-2000\r");
    rig.expectScreen("Continue With Pack?").send("Y\r").expectScreen("Renaming Files ... DONE!").send(" ");
    // Waiting for the menu's prompt makes the message pack start after the member pack has
    // finished.
    rig.expectScreen(kCommand).send("A\r").expectScreen("[2] Show Messages").send("3\r");
    rig.expectScreen("Do you wish to continue with Pack?").send("Y");
    rig.expectScreen("Packing and Rebuilding Complete").send(" ");
    quit();
    EXPECT_EQ(run(), 0) << report;
    // The doors may outlast the packs, so the files are read only after each child has ended.
    for (pid_t pid : doors) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }

    // Every member once, the index and the match file in step with the member file.
    std::vector<std::string> expected = {"ROSE", "SAM"};
    // Multisets keep duplicates, so a member stored twice fails the comparison just as a lost one
    // does.
    std::multiset<std::string> wanted(expected.begin(), expected.end()), found;
    for (int d = 1; d <= kDoors; ++d)
        for (int c = 1; c <= kCalls; ++c) wanted.insert("DOOR " + std::to_string(d) + " MEMBER " + std::to_string(c));
    FileLayer files;
    const RecordFile usersDat(files, rig.dir() + "/USERS.DAT", kUsersDatLength),
        usersIdx(files, rig.dir() + "/USERS.IDX", kUsersIdxLength),
        matchDat(files, rig.dir() + "/MATCH.DAT", kMatchDatLength);
    const UsersHeader h = readUsersHeader(usersDat);
    // Two members kept and 3 x 40 signed up make 122; with the header as record 1, the highest
    // record is 123 and the next free 124.
    EXPECT_EQ(h.highestRec, static_cast<long>(wanted.size()) + 1);
    EXPECT_EQ(h.nextFree, h.highestRec + 1);
    EXPECT_EQ(readNameIndex(usersIdx, 1).highest, h.highestRec);
    EXPECT_EQ(readMatch(matchDat, 1).last, h.highestRec);
    for (long n = 2; n <= h.highestRec; ++n) {
        const std::string name = trimmed(readMember(usersDat, n).name);
        found.insert(name);
        EXPECT_EQ(trimmed(readNameIndex(usersIdx, n).name), name) << n;
        // Entry n must point to record n, as the packed index and the doors' additions follow the
        // member file's order.
        EXPECT_EQ(readNameIndex(usersIdx, n).recNo, n);
        EXPECT_EQ(trimmed(readMatch(matchDat, n).name), name) << n;
    }
    EXPECT_EQ(found, wanted);

    // Every door's message once, with its own text; the old members' mail gone.
    std::multiset<std::string> sent, texts;
    for (int d = 1; d <= kDoors; ++d)
        for (int c = 1; c <= kCalls; ++c) sent.insert("DOOR " + std::to_string(d) + " MEMBER " + std::to_string(c));
    // SAM's is the one starting message that stays, making 121 with the doors' 120.
    sent.insert("SAM");
    const RecordFile msgsDat(files, rig.dir() + "/MSGS.DAT", kMsgsDatLength),
        msgsIdx(files, rig.dir() + "/MSGS.IDX", kMsgsIdxLength);
    std::multiset<std::string> from;
    for (long k = 2; k <= lastMessageRecord(msgsIdx); ++k) {
        const MessageIndexRecord m = readMessage(msgsIdx, k);
        const std::string sender = trimmed(m.from);
        from.insert(sender);
        const std::vector<std::string> text = readMessageText(msgsDat, m);
        // Stops the test here, since the next check reads the first line.
        ASSERT_FALSE(text.empty()) << k;
        EXPECT_EQ(trimmed(text[0]), sender == "SAM" ? "Stays" : "From " + sender) << k;
    }
    EXPECT_EQ(from, sent);
}

}  // namespace
}  // namespace hw::test
