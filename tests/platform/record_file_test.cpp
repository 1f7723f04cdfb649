// Record writes that fail, files and directories that cannot be written, and the modes of
// the files the programs create.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/failure.h"
#include "platform/file_layer.h"
#include "platform/file_set.h"
#include "platform/files.h"
#include "tests/datafiles/test_records.h"
#include "tests/support/unprivileged.h"

namespace hw {
namespace {

// Exercises writes that fail, through faults planned in the FileLayer or through file modes, and
// checks both the Failure reported and the bytes left on disk. This helper turns a Failure into
// one line of code, operation and file, so that several outcomes can be joined and compared as one
// string. The remaining tests check the modes of files created or replaced, and how room is
// reserved ahead of writing.
std::string describeFailure(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Failure& e) {
        return std::to_string(e.code) + " " + e.operation + " | " + e.file;
    }
    return "no failure";
}

TEST(RecordWrites, AWriteTheDiskCutsShortIsTakenBack)
{
    FileLayer files;
    // Records are 10 bytes long. Record 4 after one existing record starts at offset 30 and leaves
    // a gap from 10 to 30, while the short last record already has 5 of its 10 bytes. Taking back
    // a write therefore means restoring the old length as well as the old bytes.
    const struct {
        const char* what;
        std::string before;
        int recNo;
    } cases[] = {
        {"the first record of a new file", "", 1},
        {"a record appended", "AAAAAAAAAA", 2},
        {"a record past a gap", "AAAAAAAAAA", 4},
        {"a record in the middle", "AAAAAAAAAABBBBBBBBBBCCCCCCCCCC", 2},
        {"a short last record completed", "AAAAAAAAAABBBBB", 2},
    };
    const struct {
        FaultKind kind;
        int error;
        ErrorCode code;
    } faults[] = {{FaultKind::ShortWrite, ENOSPC, ErrorCode::DiskFull}, {FaultKind::Error, EIO, ErrorCode::DeviceIoError}};
    for (const auto& c : cases) {
        for (const auto& fault : faults) {
            SCOPED_TRACE(c.what);
            test::TempDir dir;
            dir.put("X.DAT", c.before);
            RecordFile f(files, dir.file("X.DAT"), 10);
            // The fault is planned after the file is set up and opened, so that it meets the write
            // under test. The FileLayer is shared by all the cases, so the plan is cleared before
            // the next one.
            files.faults.plan({1, fault.kind, fault.error});
            try {
                f.write(c.recNo, "0123456789");
                ADD_FAILURE() << "the write went through";
            } catch (const Failure& e) {
                EXPECT_EQ(e.code, static_cast<int>(fault.code));
            }
            files.faults.clear();
            EXPECT_EQ(dir.bytes("X.DAT"), c.before);
        }
    }
}

TEST(RecordWrites, AReadOnlyFileIsReadAndRefusesEveryWrite)
{
    FileLayer files;
    test::TempDir dir;
    dir.put("USERS.DAT", "0123456789");
    test::openToEveryone(dir.file(""));
    ::chmod(dir.file("USERS.DAT").c_str(), 0444);
    // The results are gathered into one string inside the callable and compared outside it.
    // Opening and reading must succeed on the 0444 file; only requireWritable() and write() fail,
    // both with code 70.
    const std::string seen = test::whereModesHold([&] {
        RecordFile f(files, dir.file("USERS.DAT"), 10);
        return std::string(f.writable() ? "writable" : "read-only") + ", " + f.read(1) + ", " +
               describeFailure([&] { f.requireWritable(); }) + ", " +
               describeFailure([&] { f.write(2, "x"); });
    });
    EXPECT_EQ(seen, "read-only, 0123456789, 70 writing | " + dir.file("USERS.DAT") + ", 70 writing record 2 of | " +
                        dir.file("USERS.DAT"));
    EXPECT_EQ(dir.bytes("USERS.DAT"), "0123456789");
}

TEST(RecordWrites, ADirectoryWhereNoFileCanBeMadeIsNamed)
{
    FileLayer files;
    test::TempDir dir;
    dir.put("HW-PAGE.LOG", "");
    test::openToEveryone(dir.file(""));
    ::chmod(dir.file("HW-PAGE.LOG").c_str(), 0444);
    const std::string path = dir.file("");
    const std::string parent = path.substr(0, path.size() - 1);  // without the slash
    ::chmod(parent.c_str(), 0555);
    // The first three files do not exist, so what refuses them is the directory, and it is the
    // directory that the failure names. HW-PAGE.LOG exists with mode 0444, so its failure names
    // the file itself. It had to be made before the directory lost its write permission.
    const std::string seen = test::whereModesHold([&] {
        return describeFailure([&] { RecordFile(files, dir.file("USERS.IDX"), 36); }) + "\n" +
               describeFailure([&] { writeNewFile(files, dir.file("REPLACE.JNT"), "x"); }) + "\n" +
               describeFailure([&] { TextAppender(files, dir.file("NEW.LOG")); }) + "\n" +
               describeFailure([&] { TextAppender(files, dir.file("HW-PAGE.LOG")); });
    });
    ::chmod(parent.c_str(), 0700);
    EXPECT_EQ(seen, "70 creating " + dir.file("USERS.IDX") + " in the directory | " + parent + "\n" + "70 creating " +
                        dir.file("REPLACE.JNT") + " in the directory | " + parent + "\n" + "70 creating " +
                        dir.file("NEW.LOG") + " in the directory | " + parent + "\n" +
                        "70 opening | " + dir.file("HW-PAGE.LOG"));
}

// A failed stat gives 07777, which no masked mode can equal, so a missing file fails the
// comparison.
mode_t modeOf(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 07777;
}

TEST(NewFiles, AreForTheOwnerAndGroupOnlyUnlessWidened)
{
    // The umask is fixed so that the results can be foretold: 0666 under 022 gives 0644. It
    // belongs to the whole process, so it is put back before the checks.
    const mode_t umaskBefore = ::umask(022);
    test::TempDir dir;
    // Two programs in one process, one of them started with a wider mode.
    FileLayer narrow, wide;
    wide.setNewFileMode(0666);
    auto makeThree = [&](FileLayer& files, const std::string& prefix) {
        RecordFile(files, dir.file(prefix + ".DAT"), 10).write(1, "x");
        writeNewFile(files, dir.file(prefix + ".NEW"), "x");
        TextAppender(files, dir.file(prefix + ".LOG")).line("x");
    };
    // The wide layer creates its files first, so a mode kept outside the FileLayer would show up
    // in the narrow one's files.
    makeThree(wide, "B");
    makeThree(narrow, "A");
    ::umask(umaskBefore);
    for (const char* ext : {".DAT", ".NEW", ".LOG"}) {
        SCOPED_TRACE(ext);
        EXPECT_EQ(modeOf(dir.file(std::string("A") + ext)), 0640u);
        EXPECT_EQ(modeOf(dir.file(std::string("B") + ext)), 0644u);
    }
}

TEST(NewFiles, FilesThatExistKeepTheirModesAndSoDoFilesReplaced)
{
    FileLayer files;
    test::TempDir dir;
    dir.put("USERS.DAT", "old");
    dir.put("USERS.TMP", "new");
    ::chmod(dir.file("USERS.DAT").c_str(), 0604);
    // Mode 0604 differs from the 0640 a new file gets here, so a file that was made anew would be
    // noticed. After replaceFiles the bytes come from USERS.TMP but the mode is still that of the
    // old USERS.DAT.
    RecordFile(files, dir.file("USERS.DAT"), 3).write(2, "abc");
    writeNewFile(files, dir.file("USERS.DAT"), "old");
    EXPECT_EQ(modeOf(dir.file("USERS.DAT")), 0604u);
    replaceFiles(files, {{dir.file("USERS.TMP"), dir.file("USERS.DAT"), ""}});
    EXPECT_EQ(dir.bytes("USERS.DAT"), "new");
    EXPECT_EQ(modeOf(dir.file("USERS.DAT")), 0604u);
}

TEST(RecordWrites, RoomIsMadeWithoutLengtheningTheFile)
{
    FileLayer files;
    test::TempDir dir;
    dir.put("X.DAT", "0123456789");
    RecordFile f(files, dir.file("X.DAT"), 10);
    // Room for 40 records leaves the count at 1, because recordCount() must not see space that was
    // only reserved.
    f.reserve(40);
    EXPECT_EQ(f.recordCount(), 1);
    files.faults.plan({1, FaultKind::Error, ENOSPC});
    EXPECT_EQ(describeFailure([&] { f.reserve(50); }), "61 making room in | " + dir.file("X.DAT"));
    files.faults.clear();
}

// Room is made for the records asked for, not for the whole file before them: a sparse
// file of a thousand records gets about one record's blocks for its last.
TEST(RecordWrites, RoomIsMadeForTheRangeAskedFor)
{
    FileLayer files;
    test::TempDir dir;
    dir.put("X.DAT", "");
    RecordFile f(files, dir.file("X.DAT"), 1024);
    // This makes a file of 1 MiB, 1024 records of 1024 bytes, without writing any data.
    ASSERT_EQ(::ftruncate(f.fd(), 1024 * 1024), 0);
    const auto allocated = [&] {
        struct stat st {};
        ::fstat(f.fd(), &st);
        // st_blocks counts units of 512 bytes, whatever the file system's block size.
        return static_cast<long long>(st.st_blocks) * 512;
    };
    // With two arguments only the last record is covered. The upper bound of 64 KiB allows for
    // large blocks yet stays far below the 1 MiB that the one-argument call must reach.
    f.reserve(1024, 1024);
    if (allocated() == 0) GTEST_SKIP() << "this file system keeps no reserve";
    EXPECT_GE(allocated(), 1024);
    EXPECT_LT(allocated(), 64 * 1024);
    f.reserve(1024);
    EXPECT_GE(allocated(), 1024 * 1024);
}

}  // namespace
}  // namespace hw
