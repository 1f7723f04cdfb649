// A work file written piece by piece, with or without its room asked for first.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/datafiles/test_records.h"

namespace hw {
namespace {

TEST(WorkFileWriter, TheFileHoldsWhatWasWrittenWhateverRoomWasAskedFor)
{
    // The pieces come to 75003 bytes in all. An empty write falls between two filled ones, and the
    // last piece is far longer than the rest together.
    const std::vector<std::string> pieces = {std::string(5000, 'a'), "", std::string(3, 'b'), std::string(70000, 'c')};
    std::string written;
    for (const auto& p : pieces) written += p;
    const auto size = static_cast<std::int64_t>(written.size());
    const struct {
        const char* what;
        // No value selects the constructor that takes no room. The others run from 100 bytes,
        // which the first piece already overruns, to 300012, four times what is written.
        std::optional<std::int64_t> room;
    } cases[] = {
        {"no room asked for", std::nullopt},
        {"the room it takes", size},
        {"more room than it takes", size * 4},
        {"less room than it takes", 100},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        dir.put("X.CVT", "what an earlier run left, longer than nothing");
        FileLayer files;
        {
            // The inner block destroys the writer before the file is read back, so the comparison
            // sees what is there once its destructor has run.
            WorkFileWriter w = c.room ? WorkFileWriter(files, dir.file("X.CVT"), *c.room)
                                      : WorkFileWriter(files, dir.file("X.CVT"));
            for (const auto& p : pieces) w.write(p);
        }
        EXPECT_EQ(dir.bytes("X.CVT"), written) << c.what;
    }
}

}  // namespace
}  // namespace hw
