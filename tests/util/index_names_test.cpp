// The table of USERS.IDX names the message pack checks every sender and recipient against.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/util/util_files.h"
#include "util/mail_pack.h"

namespace hw::test {
namespace {

std::string field(const std::string& name) { return name + std::string(32 - name.size(), ' '); }

TEST(IndexNames, EachNameGivesTheFirstEntryHoldingIt)
{
    // Enough members that names share slots, one name twice, and names that differ only
    // in case or padding.
    constexpr int kMembers = 5000;
    std::string idx = indexHeader(kMembers + 2);
    for (int n = 2; n <= kMembers + 1; ++n) idx += indexEntry("MEMBER " + std::to_string(n), n);
    idx += indexEntry("MEMBER 7", kMembers + 2);
    const IndexNames names(idx, kMembers + 2);

    struct Case {
        std::string asked;
        long entry;
    } cases[] = {
        {field("MEMBER 2"), 2},
        {field("MEMBER 7"), 7},  // not the later entry of the same name
        {field("MEMBER 5001"), 5001},
        {field("MEMBER 5002"), 0},
        {field("member 2"), 0},
        {"MEMBER 2", 0},                    // without its padding
        {std::string(32, '\0'), 0},
    };
    std::vector<std::string_view> asked;
    for (const Case& c : cases) {
        EXPECT_EQ(names.entryOf(c.asked), c.entry) << c.asked;
        asked.push_back(c.asked);
    }
    // Asked all at once, the same answers.
    std::vector<long> found(asked.size());
    names.entriesOf(asked, found);
    for (std::size_t i = 0; i < asked.size(); ++i) EXPECT_EQ(found[i], cases[i].entry) << cases[i].asked;
    for (int n = 2; n <= kMembers + 1; n += 97)
        EXPECT_EQ(names.entryOf(field("MEMBER " + std::to_string(n))), n);
}

TEST(IndexNames, EntriesPastTheHighestOrPastTheRecordsReadAreNotNames)
{
    std::string idx = indexHeader(3) + indexEntry("ROSE", 2) + indexEntry("SAM", 3) + indexEntry("ALEX", 4);
    EXPECT_EQ(IndexNames(idx, 3).entryOf(field("ALEX")), 0);
    // A short read (the file ends before its highest) stops at the last whole entry.
    EXPECT_EQ(IndexNames(idx.substr(0, 36 * 2 + 10), 4).entryOf(field("SAM")), 0);
    EXPECT_EQ(IndexNames(idx.substr(0, 36 * 2 + 10), 4).entryOf(field("ROSE")), 2);
}

}  // namespace
}  // namespace hw::test
