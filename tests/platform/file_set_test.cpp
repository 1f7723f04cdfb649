// Replacing a set of files: after a failure or a kill at any step, and the completion the
// next program runs, the directory holds either every old file or every new one.
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>

#include "platform/failure.h"
#include "platform/file_layer.h"
#include "platform/file_set.h"
#include "platform/files.h"

namespace hw {
namespace {

namespace fs = std::filesystem;

// A temporary directory of its own for one round of a test, removed with everything in it when the
// object goes. It is handed on by const reference, since the destructor of a copy would delete the
// directory while the test still uses it.
class Scratch {
public:
    Scratch()
    {
        // mkdtemp writes the unique name over the X's in place, so it needs a buffer it may
        // change.
        std::string pattern = (fs::temp_directory_path() / "hw-fileset-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
        path_ = pattern;
    }
    ~Scratch() { fs::remove_all(path_); }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void put(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(file(name), std::ios::binary) << bytes;
    }
    // A file that can't be opened reads as "<missing>", so a comparison tells a lost file from an
    // empty one.
    std::string get(const std::string& name) const
    {
        std::ifstream in(file(name), std::ios::binary);
        if (!in) return "<missing>";
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool has(const std::string& name) const { return fs::exists(file(name)); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A pack of the mail pair as the utility does it: two new files, two backups.
void setUp(const Scratch& d)
{
    // MSGS.BAK is there beforehand and IDX.BAK is not, so one backup has to take the place of an
    // older one and the other is made fresh.
    d.put("MSGS.DAT", "old text");
    d.put("MSGS.IDX", "old index");
    d.put("MSGS.BAK", "older text");
    d.put("MSGS.TMP", "new text");
    d.put("IDX.TMP", "new index");
}

// Each entry gives the new file, the name it is to take, and the name under which the old file is
// kept.
void replaceThePair(FileLayer& files, const Scratch& d)
{
    replaceFiles(files, {{d.file("MSGS.TMP"), d.file("MSGS.DAT"), d.file("MSGS.BAK")},
                         {d.file("IDX.TMP"), d.file("MSGS.IDX"), d.file("IDX.BAK")}});
}

// What every reader must find: the whole old pair or the whole new pair.
void expectOldOrNew(const Scratch& d, long step)
{
    SCOPED_TRACE("failing change " + std::to_string(step));
    // The text decides which set the index must belong to. A missing or mixed MSGS.DAT falls into
    // the second branch and fails there against "new text".
    const std::string text = d.get("MSGS.DAT"), index = d.get("MSGS.IDX");
    if (text == "old text") {
        EXPECT_EQ(index, "old index");
    } else {
        EXPECT_EQ(text, "new text");
        EXPECT_EQ(index, "new index");
        EXPECT_EQ(d.get("MSGS.BAK"), "old text");
        EXPECT_EQ(d.get("IDX.BAK"), "old index");
    }
    // Whichever set is found, the journal must be gone, or a later start would take the
    // replacement for an interrupted one.
    EXPECT_FALSE(d.has("REPLACE.JNL"));
}

TEST(FileSet, ReplacesEveryFileAndKeepsTheBackups)
{
    FileLayer files;
    Scratch d;
    setUp(d);
    replaceThePair(files, d);
    EXPECT_EQ(d.get("MSGS.DAT"), "new text");
    EXPECT_EQ(d.get("MSGS.IDX"), "new index");
    EXPECT_EQ(d.get("MSGS.BAK"), "old text");
    EXPECT_EQ(d.get("IDX.BAK"), "old index");
    EXPECT_FALSE(d.has("MSGS.TMP"));
    EXPECT_FALSE(d.has("IDX.TMP"));
    EXPECT_FALSE(d.has("REPLACE.JNL"));
    // With no journal left there is nothing to complete, and the call reports that by returning
    // false.
    EXPECT_FALSE(finishInterruptedReplacement(files, d.path()));
}

// Counts the changes of one undisturbed replacement in a directory of its own. The callers then
// fail or kill at every step from 1 to that count, so a change added to the replacement is covered
// without editing the tests.
long changesOfAWholeReplacement(FileLayer& files)
{
    Scratch d;
    setUp(d);
    files.faults.clear();
    replaceThePair(files, d);
    return files.faults.changesSeen();
}

TEST(FileSet, AFailureAtAnyChangeLeavesTheOldSetOrTheNew)
{
    FileLayer files;
    const long steps = changesOfAWholeReplacement(files);
    // Keeps the loop below from passing with few or no steps tried, as it would if changes were no
    // longer counted.
    ASSERT_GT(steps, 8);
    for (long step = 1; step <= steps; ++step) {
        Scratch d;
        setUp(d);
        files.faults.plan({step, FaultKind::Error, 28});
        EXPECT_THROW(replaceThePair(files, d), Failure) << "step " << step;
        // The completion must run without a planned fault, as the next program would.
        files.faults.clear();
        finishInterruptedReplacement(files, d.path());
        expectOldOrNew(d, step);
    }
}

// The pair replaced through the directory `killedVia` reaches, killed at each change in
// turn; then completed through `finishedVia`, which may be another path to the directory.
void killAtEveryChange(const std::string& killedVia, const std::string& finishedVia)
{
    FileLayer files;
    const long steps = changesOfAWholeReplacement(files);
    for (long step = 1; step <= steps; ++step) {
        Scratch d;
        setUp(d);
        // The suffix is joined without a slash, so ".host-a" makes a link beside the directory,
        // not inside it. The removal of the Scratch directory would not take such a link along, so
        // both links are removed by hand below.
        const std::string killedAt = d.path() + killedVia, finishedAt = d.path() + finishedVia;
        if (!killedVia.empty()) fs::create_directory_symlink(d.path(), killedAt);
        if (!finishedVia.empty()) fs::create_directory_symlink(d.path(), finishedAt);
        // The planned exit ends the whole process, so each step runs in a child. The plan is set
        // in the child's copy of the file layer, and the parent completes the work without one.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            files.faults.plan({step, FaultKind::Exit, 0, 42});
            // An exception must not leave the child's branch: unwinding would destroy the child's
            // Scratch and delete the directory the parent is about to check. Caught, it ends in
            // exit status 0, which the parent reports.
            try {
                replaceFiles(files, {{killedAt + "/MSGS.TMP", killedAt + "/MSGS.DAT", killedAt + "/MSGS.BAK"},
                                     {killedAt + "/IDX.TMP", killedAt + "/MSGS.IDX", killedAt + "/IDX.BAK"}});
            } catch (...) {
            }
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        // 42 comes from the planned exit alone. A child that got through the replacement, or
        // threw, ends with 0, so this shows that the kill took place.
        EXPECT_EQ(WEXITSTATUS(status), 42) << "step " << step;
        // The host that was killed is gone, and its path to the files with it.
        if (!killedVia.empty()) fs::remove(killedAt);
        // The path used before the kill no longer exists when a link was used, so completion has
        // to reach the files through the directory given here.
        finishInterruptedReplacement(files, finishedAt);
        if (!finishedVia.empty()) fs::remove(finishedAt);
        expectOldOrNew(d, step);
    }
}

TEST(FileSet, AKillAtAnyChangeLeavesTheOldSetOrTheNew) { killAtEveryChange("", ""); }

TEST(FileSet, AReplacementKilledOnOneMountIsCompletedFromAnother)
{
    killAtEveryChange(".host-a", ".host-b");
}

TEST(FileSet, AJournalThatIsNotOneIsRefusedAndChangesNothing)
{
    FileLayer files;
    Scratch d;
    setUp(d);
    // The journal announces seven replacements and ends before naming one.
    d.put("REPLACE.JNL", "HEARTWYNDER REPLACE 1\r\n7\r\n");
    try {
        finishInterruptedReplacement(files, d.path());
        ADD_FAILURE() << "a cut journal was followed";
    } catch (const Failure& f) {
        EXPECT_EQ(f.code, static_cast<int>(ErrorCode::BadFileMode));
    }
    EXPECT_EQ(d.get("MSGS.DAT"), "old text");
    EXPECT_EQ(d.get("MSGS.TMP"), "new text");
}

// A pack's whole work as the utility does it: the work files announced, written (a list
// it keeps among them), then put in place.
void packThePair(FileLayer& files, const Scratch& d)
{
    // The names are announced before the files exist, so a kill during the writing still leaves a
    // list of what to clear. PURGE.TMP is announced but not committed: it is never put in place of
    // another file.
    Replacement work(files, {d.file("MSGS.TMP"), d.file("IDX.TMP"), d.file("PURGE.TMP")});
    writeNewFile(files, d.file("PURGE.TMP"), "removed messages");
    writeNewFile(files, d.file("MSGS.TMP"), "new text");
    writeNewFile(files, d.file("IDX.TMP"), "new index");
    work.commit({{d.file("MSGS.TMP"), d.file("MSGS.DAT"), d.file("MSGS.BAK")},
                 {d.file("IDX.TMP"), d.file("MSGS.IDX"), d.file("IDX.BAK")}});
}

TEST(FileSet, WhatAKilledReplacementLeftGoesAtTheNextStartWhichSaysSo)
{
    FileLayer files;
    long steps = 0;
    {
        Scratch d;
        setUp(d);
        // packThePair writes the work files itself, so those from setUp are taken away first.
        // Otherwise a kill before the writing would seem to have left them.
        fs::remove(d.file("MSGS.TMP"));
        fs::remove(d.file("IDX.TMP"));
        files.faults.clear();
        packThePair(files, d);
        steps = files.faults.changesSeen();
    }
    for (long step = 1; step <= steps; ++step) {
        Scratch d;
        setUp(d);
        fs::remove(d.file("MSGS.TMP"));
        fs::remove(d.file("IDX.TMP"));
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            files.faults.plan({step, FaultKind::Exit, 0, 42});
            packThePair(files, d);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 42) << "step " << step;
        // Looked at before the cleaning, which removes the evidence. A kill that came before any
        // of these files was made leaves nothing, and then nothing may be said.
        bool leftSomething = false;
        for (const char* work : {"MSGS.TMP", "IDX.TMP", "PURGE.TMP", "REPLACE.JNT", "REPLACE.JNL"})
            leftSomething = leftSomething || d.has(work);
        const std::optional<std::string> said = removeUnfinishedWork(files, d.path());
        EXPECT_EQ(said.has_value(), leftSomething) << "step " << step << ": " << said.value_or("nothing said");
        expectOldOrNew(d, step);
        // REPLACE.JNL is not in this list because expectOldOrNew has already checked it.
        for (const char* work : {"MSGS.TMP", "IDX.TMP", "PURGE.TMP", "REPLACE.JNT"})
            EXPECT_FALSE(d.has(work)) << work << " after a kill at step " << step;
    }
}

TEST(FileSet, TheWorkOfAProgramStillAtItIsLeftAlone)
{
    FileLayer files;
    Scratch d;
    setUp(d);
    // This object stays alive to the end of the test and stands for the running program. The note
    // REPLACE.JNT must survive along with the work files.
    Replacement work(files, {d.file("MSGS.TMP"), d.file("IDX.TMP")});
    EXPECT_EQ(removeUnfinishedWork(files, d.path()), std::nullopt);
    EXPECT_EQ(d.get("MSGS.TMP"), "new text");
    EXPECT_TRUE(d.has("REPLACE.JNT"));
}

TEST(FileSet, ALeftNoteRemovesNothingButTheWorkFilesBesideIt)
{
    FileLayer files;
    Scratch d;
    setUp(d);
    fs::create_directory(d.file("sub"));
    d.put("sub/KEEP.TMP", "not the note's");
    // Of the four names announced, one lies in a subdirectory, one is the parent directory and the
    // last is cut off before its line end. That leaves MSGS.TMP as the one name to act on.
    d.put("REPLACE.JNT", "HEARTWYNDER WORK 1\r\n4\r\nsub/KEEP.TMP\r\n..\r\nMSGS.TMP\r\nIDX.T");
    const std::optional<std::string> said = removeUnfinishedWork(files, d.path());
    EXPECT_EQ(said.value_or(""),
              "removed MSGS.TMP and REPLACE.JNT, left by a replacement that was stopped before it was made (the "
              "files it was to replace are as they were)");
    EXPECT_EQ(d.get("sub/KEEP.TMP"), "not the note's");
    EXPECT_EQ(d.get("IDX.TMP"), "new index") << "a name the note never finished is not one";
    EXPECT_EQ(d.get("MSGS.DAT"), "old text");
}

TEST(FileFaults, AShortWriteLeavesHalfItsBytes)
{
    FileLayer files;
    Scratch d;
    // Change 1 creates the file and change 2 writes the ten bytes, of which the first five,
    // "01234", arrive.
    files.faults.plan({2, FaultKind::ShortWrite, 28});  // after the creation
    EXPECT_THROW(writeNewFile(files, d.file("X.TXT"), "0123456789"), Failure);
    files.faults.clear();
    EXPECT_EQ(d.get("X.TXT"), "01234");
}

TEST(FileFaults, APlanFailsTheChangesOfItsOwnFileLayerOnly)
{
    Scratch d;
    FileLayer planned, other;
    planned.faults.plan({1, FaultKind::Error, 28});
    writeNewFile(other, d.file("OTHER.TXT"), "x");
    // The other layer's write must not use up the plan: the count stays 0, so the planned layer's
    // own first change is the one that fails, before X.TXT exists.
    EXPECT_EQ(planned.faults.changesSeen(), 0);
    EXPECT_THROW(writeNewFile(planned, d.file("X.TXT"), "x"), Failure);
    EXPECT_EQ(d.get("OTHER.TXT"), "x");
    EXPECT_FALSE(d.has("X.TXT"));
}

}  // namespace
}  // namespace hw
