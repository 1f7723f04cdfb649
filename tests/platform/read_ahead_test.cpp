// A record file's read-ahead gives the bytes a record-by-record read gives, and never
// a record older than this file's own last write.
#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files.h"

namespace hw {
namespace {

namespace fs = std::filesystem;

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
    Dir d;
    std::ofstream(d.file("SCAN.DAT"), std::ios::binary) << records();
    RecordFile plain(d.file("SCAN.DAT"), 7);
    for (std::size_t ahead : {std::size_t(7), std::size_t(20), std::size_t(64), std::size_t(4096), kScanReadAhead}) {
        RecordFile scan(d.file("SCAN.DAT"), 7);
        scan.setReadAhead(ahead);
        for (long n = 1; n <= 1003; ++n) ASSERT_EQ(scan.view(n), plain.read(n)) << "up, record " << n << ", " << ahead;
        for (long n = 1003; n >= 1; n -= 3) ASSERT_EQ(scan.read(n), plain.read(n)) << "down, record " << n << ", " << ahead;
    }
    EXPECT_EQ(plain.read(1001), std::string("end\0\0\0\0", 7));
    EXPECT_EQ(plain.read(1002), std::string(7, '\0'));
}

TEST(ReadAhead, AWriteThroughTheFileOrADropIsSeenAtTheNextRead)
{
    Dir d;
    std::ofstream(d.file("SCAN.DAT"), std::ios::binary) << records();
    RecordFile scan(d.file("SCAN.DAT"), 7), other(d.file("SCAN.DAT"), 7);
    scan.setReadAhead(kScanReadAhead);
    EXPECT_EQ(scan.read(10), "10.....");
    scan.write(11, "eleven!");
    EXPECT_EQ(scan.read(11), "eleven!");
    other.write(12, "twelve!");
    scan.dropReadAhead();
    EXPECT_EQ(scan.read(12), "twelve!");
}

}  // namespace
}  // namespace hw
