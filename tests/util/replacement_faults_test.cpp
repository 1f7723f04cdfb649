// Every operation that replaces files or changes records of several files, failed or
// killed at each change it makes to a file in turn (a write, a create, a rename, a remove,
// a flush): the directory then holds the whole old set or the whole new one, once whoever
// opens the files next has completed a recorded change, and the message box says which.
// After a kill, the next run of the utility leaves no work file behind.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>

#include "platform/file_layer.h"
#include "platform/file_set.h"
#include "tests/util/util_rig.h"

namespace hw::test {
namespace {

using Files = std::map<std::string, std::string>;

struct Operation {
    const char* what;
    const char* upTo;     // the menu keys before the operation's first change
    const char* screen;   // what the screen shows then
    const char* rest;     // the keys from there to the end of the run, however it ends
    const char* asItWas = "Every old file is as it was.";  // the message box when nothing changed
};

const Operation kOperations[] = {
    {"the member pack", "B\r", "What cut off date", "06-01-1993\rY\r \r"},
    {"the message pack", "A\r", "[2] Show Messages", "3\rY \r"},
    {"the match file's rebuild", "", "Command? ", "5\r\r"},
    {"the index's rebuild", "", "Command? ", "6\r\r"},
    {"re-creating the message files", "", "Command? ", "3\r\r"},
    {"re-creating the member files", "", "Command? ", "2\r\r"},
    {"creating all the files", "", "Command? ", "1\r\r"},
    {"the member editor's new name", "D\r", "User Editor", "ENEW NAME\x1bQ\r", "Record 2 is as it was."},
    {"the member editor's deletion", "D\r", "User Editor", "DYQ\r", "Record 2 is as it was."},
};

// The names of the files that differ between two directories, for a failure's message.
std::string differing(const Files& a, const Files& b)
{
    std::string names;
    for (const auto& [name, bytes] : a)
        if (!b.count(name) || b.at(name) != bytes) names += name + " ";
    for (const auto& [name, bytes] : b)
        if (!a.count(name)) names += name + " ";
    return names;
}

class ReplacementFaults : public UtilRig {
protected:
    void SetUp() override
    {
        UtilRig::SetUp();
        const char* dates[] = {"06-01-1993", "05-31-1993", "01-15-1994"};
        const char* names[] = {"ROSE", "SAM", "ALEX"};
        std::string users = usersHeader(5, 40, 3, "11-11-2026", 4), match = matchHeader(4),
                    index = indexHeader(4);
        for (int i = 0; i < 3; ++i) {
            TestMember m;
            m.record.name = names[i];
            m.record.lastDate = dates[i];
            users += m.usersDatBytes();
            match += matchRecord(m.record.name, "...ABC");
            index += indexEntry(i == 1 ? "A NAME SINCE CHANGED" : m.record.name, i + 2);
        }
        rig.writeFile("USERS.DAT", users);
        rig.writeFile("MATCH.DAT", match);
        rig.writeFile("USERS.IDX", index);
        rig.writeFile("MSGS.IDX", mailHeader(4, 136) + message(2, "ROSE", "ALEX", 1) + message(3, "SAM", "ROSE", 3));
        rig.writeFile("MSGS.DAT", mailHeader(4, 104) + line(0, "Hello Alex.") + line(0, "Hi Rose."));
        rig.writeFile("USER.LOG", int16(1) + zeros(77));
    }

    // The directory as it was: the files of `original` and no other.
    void restore(const Files& original)
    {
        for (const auto& [name, bytes] : files())
            if (!original.count(name)) std::remove((rig.dir() + "/" + name).c_str());
        for (const auto& [name, bytes] : original) rig.writeFile(name, bytes);
    }

    // The script of the operation, with `fault` planned just before its first change.
    void script(const Operation& op, const FileFault& fault)
    {
        toMenu();
        if (*op.upTo) rig.send(op.upTo);
        rig.expectScreen(op.screen).act([this, fault] {
            if (fault.at > 0) rig.files().faults.plan(fault);
            else rig.files().faults.clear();
        });
        rig.send(op.rest);
    }

    // Runs the operation with the n-th change failing (0: none); the changes it made.
    long runFailing(const Operation& op, long n)
    {
        script(op, {n, FaultKind::Error, 28});
        code = run();
        const long seen = rig.files().faults.changesSeen();
        rig.files().faults.clear();
        finishInterruptedReplacement(rig.files(), rig.dir());
        return seen;
    }

    int code = -1;
};

TEST_F(ReplacementFaults, AFailureAtAnyChangeLeavesTheOldFilesOrTheNewOnes)
{
    const Files original = files();
    for (const Operation& op : kOperations) {
        SCOPED_TRACE(op.what);
        restore(original);
        const long changes = runFailing(op, 0);
        ASSERT_EQ(code, 0) << report;
        const Files replaced = files();
        ASSERT_NE(replaced, original);
        ASSERT_GT(changes, 3);
        int olds = 0, news = 0;
        for (long n = 1; n <= changes; ++n) {
            SCOPED_TRACE("failing change " + std::to_string(n));
            restore(original);
            runFailing(op, n);
            const Files after = files();
            if (after == original) {
                ++olds;
                EXPECT_EQ(code, 3);
                EXPECT_NE(report.find("Disk full (61)"), std::string::npos) << report;
                EXPECT_NE(report.find(op.asItWas), std::string::npos) << report;
            } else {
                ++news;
                EXPECT_TRUE(after == replaced) << "neither old nor new: " << differing(after, replaced);
                if (code == 3) {
                    EXPECT_EQ(report.find(op.asItWas), std::string::npos) << report;
                }
            }
        }
        EXPECT_GT(olds, 0);
        EXPECT_GT(news, 0);
    }
}

TEST_F(ReplacementFaults, AKillAtAnyChangeLeavesTheOldFilesOrTheNewOnes)
{
    const Files original = files();
    for (const Operation& op : kOperations) {
        SCOPED_TRACE(op.what);
        restore(original);
        const long changes = runFailing(op, 0);
        const Files replaced = files();
        int olds = 0, news = 0, told = 0;
        for (long n = 1; n <= changes; ++n) {
            SCOPED_TRACE("killed at change " + std::to_string(n));
            restore(original);
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                script(op, {n, FaultKind::Exit, 0, 42});
                run();
                ::_exit(0);
            }
            int status = 0;
            ::waitpid(pid, &status, 0);
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 42);
            // The next program: the utility started again, and left at once.
            toMenu();
            quit();
            EXPECT_EQ(run(), 0);
            const Files after = files();
            // What the next run found to do, it said on standard error.
            for (const std::string& note : rig.sysopNotes()) told += note.starts_with("HW-UTIL: ");
            olds += after == original;
            news += after == replaced;
            EXPECT_TRUE(after == original || after == replaced)
                << "against the old: " << differing(after, original) << "; the new: " << differing(after, replaced);
        }
        EXPECT_GT(olds, 0);
        EXPECT_GT(news, 0);
        EXPECT_GT(told, 0);
    }
}

}  // namespace
}  // namespace hw::test
