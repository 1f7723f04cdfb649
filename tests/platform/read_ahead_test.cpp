// A record file's read-ahead gives the bytes a record-by-record read gives, and never
// a record older than this file's own last write; the block reader under every read says
// how much it got.
#include <fcntl.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files.h"

namespace hw {
namespace {

namespace fs = std::filesystem;

// Compares reads through a read-ahead buffer, block reads and single record reads over the same
// scratch files. Each test makes its own temporary directory, which is removed with everything in
// it when the test ends. The scans use one numbered file, so a record taken from the wrong offset
// shows up as the wrong number.
struct Dir {
    Dir()
    {
        std::string pattern = (fs::temp_directory_path() / "hw-ahead-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
        path = pattern;
    }
    ~Dir() { fs::remove_all(path); }
    std::string file(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

// 1000 records of 7 bytes and a short last one of 3.
std::string records()
{
    std::string s;
    for (int n = 1; n <= 1000; ++n) {
        std::string r = std::to_string(n);
        r.resize(7, '.');
        s += r;
    }
    return s + "end";
}

TEST(ReadAhead, ScansEitherWayReadWhatSingleReadsRead)
{
    FileLayer files;
    Dir d;
    std::ofstream(d.file("SCAN.DAT"), std::ios::binary) << records();
    RecordFile plain(files, d.file("SCAN.DAT"), 7);
    // The lengths include exactly one record (7) and sizes that are no multiple of it (20, 64), so
    // records straddle the edge of the buffer. The scans run to record 1003: 1001 has 3 bytes in
    // the file, and 1002 and 1003 lie wholly past its end.
    for (std::size_t ahead : {std::size_t(7), std::size_t(20), std::size_t(64), std::size_t(4096), kScanReadAhead}) {
        RecordFile scan(files, d.file("SCAN.DAT"), 7);
        scan.setReadAhead(ahead);
        for (long n = 1; n <= 1003; ++n) ASSERT_EQ(scan.view(n), plain.read(n)) << "up, record " << n << ", " << ahead;
        for (long n = 1003; n >= 1; n -= 3) ASSERT_EQ(scan.read(n), plain.read(n)) << "down, record " << n << ", " << ahead;
    }
    EXPECT_EQ(plain.read(1001), std::string("end\0\0\0\0", 7));
    EXPECT_EQ(plain.read(1002), std::string(7, '\0'));
}

TEST(ReadAhead, AWriteThroughTheFileOrADropIsSeenAtTheNextRead)
{
    FileLayer files;
    Dir d;
    std::ofstream(d.file("SCAN.DAT"), std::ios::binary) << records();
    RecordFile scan(files, d.file("SCAN.DAT"), 7), other(files, d.file("SCAN.DAT"), 7);
    scan.setReadAhead(kScanReadAhead);
    EXPECT_EQ(scan.read(10), "10.....");
    scan.write(11, "eleven!");
    EXPECT_EQ(scan.read(11), "eleven!");
    // This write goes through another RecordFile, so scan cannot know of it and may still hold the
    // old record 12. The drop has to come before the read.
    other.write(12, "twelve!");
    scan.dropReadAhead();
    EXPECT_EQ(scan.read(12), "twelve!");
}

TEST(BlockReads, ABlockReadOverTheLastOneHoldsNothingOfItPastTheEnd)
{
    FileLayer files;
    Dir d;
    std::ofstream(d.file("SCAN.DAT"), std::ios::binary) << records();
    RecordFile scan(files, d.file("SCAN.DAT"), 7);
    std::string block;
    scan.readRecords(401, 600, block);
    // Only 3 of the 4200 bytes asked for exist from record 1001 on. The string has just held 600
    // full records, so the other 4197 bytes must be zeroed, not left over.
    scan.readRecords(1001, 600, block);
    ASSERT_EQ(block.size(), 600u * 7);
    EXPECT_EQ(block.substr(0, 7), std::string("end\0\0\0\0", 7));
    EXPECT_EQ(block.find_first_not_of('\0', 3), std::string::npos);
}

TEST(BlockReads, GetWhatTheFileHoldsOfTheBlockAndSayWhenTheyCannot)
{
    Dir d;
    std::ofstream(d.file("TEN.DAT"), std::ios::binary) << "0123456789";
    FileHandle fd(::open(d.file("TEN.DAT").c_str(), O_RDONLY));
    const struct {
        std::int64_t offset;
        std::size_t length;
        const char* got;
    } cases[] = {
        {0, 10, "0123456789"}, {3, 4, "3456"}, {6, 8, "6789"}, {10, 5, ""}, {25, 5, ""}, {4, 0, ""},
    };
    // Coming up short is no error: 8 bytes asked for at offset 6 give 4, and a start at or past
    // the end gives none, each with error 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + "+" + std::to_string(c.length));
        std::string block(c.length, '?');
        const BlockRead r = readBlock(fd.get(), block, c.offset);
        EXPECT_EQ(r.error, 0);
        EXPECT_EQ(block.substr(0, r.bytes), c.got);
    }

    // A read the system refuses stops with its reason.
    FileHandle dir(::open(d.path.c_str(), O_RDONLY | O_DIRECTORY));
    // A directory can be opened for reading, but reading it fails with EISDIR, which gives a real
    // error without a planned fault.
    std::string block(4, '?');
    EXPECT_EQ(readBlock(dir.get(), block, 0).error, EISDIR);
}

}  // namespace
}  // namespace hw
