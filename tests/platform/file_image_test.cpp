// A file's first bytes in memory, as the converter reads its old files whole.
#include <gtest/gtest.h>

#include <string>

#include "platform/file_image.h"
#include "platform/files.h"
#include "tests/datafiles/test_records.h"

namespace hw {
namespace {

TEST(FileImage, HoldsTheFirstBytesAsTheFileHasThem)
{
    using namespace std::string_literals;
    // Ten records, the last with a zero byte, which stops nothing.
    const std::string tenRecords = "AAAAAAAAAABBBBBBBBBBCCCCCCCCCCDDDDDDDDDDEEEEEEEEEEFFFFFFFFFFGGGGGGGGGGHHHHHHHHHH"
                                   "IIIIIIIIIIJJJJJJJJ\0J"s;
    const struct {
        const char* what;
        std::string file;
        std::int64_t length;
        std::string expected;
    } cases[] = {
        {"an empty file", "", 1000, ""},
        {"nothing asked", tenRecords, 0, ""},
        {"all of a file shorter than asked, to its last byte", tenRecords, 1000, tenRecords},
        {"the first bytes, ending inside a record", tenRecords, 25, tenRecords.substr(0, 25)},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        dir.put("X.DAT", c.file);
        FileLayer files;
        const RecordFile f(files, dir.file("X.DAT"), 10, Sharing::Exclusive);
        const FileImage image(f, c.length);
        EXPECT_EQ(image.bytes(), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace hw
