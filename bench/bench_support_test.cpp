// The measuring parts of the benchmarks whose faults would bend a figure without failing
// a run: when a byte is said to have come, and the order of the variants.
#include "bench/bench_support.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <set>
#include <thread>

namespace hw::bench {
namespace {

TEST(CallerEndArrivals, EachByteIsStampedByTheReadThatBroughtIt)
{
    UnixPair sp;
    CallerEnd c(sp.fd[0]);
    // All three bytes are waiting before the first read, so only the one-byte stamp can split
    // them.
    ASSERT_EQ(::write(sp.fd[1], "abc", 3), 3);
    c.stampNextByte();
    ASSERT_TRUE(c.waitFor("a", 5000));
    EXPECT_EQ(c.received(), 1u) << "the stamped read takes one byte alone";
    // The second read takes the two bytes left, so the running totals are now 1 and 3.
    ASSERT_TRUE(c.waitFor("bc", 5000));
    const double firstBlock = c.arrivalOf(1);
    // Puts a gap between the reads that the check on byte 3 can measure; otherwise both times
    // could be nearly equal.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(::write(sp.fd[1], "de", 2), 2);
    ASSERT_TRUE(c.waitFor("de", 5000));

    EXPECT_LE(c.arrivalOf(0), firstBlock);
    EXPECT_EQ(c.arrivalOf(2), firstBlock) << "the last byte of a read is that read's";
    EXPECT_GE(c.arrivalOf(3) - firstBlock, 5.0) << "the first byte of the next read is the next read's";
    EXPECT_EQ(c.arrivalOf(4), c.arrivalOf(3));
    // The totals are 1, 3 and 5, so offset 5 is one past the last byte.
    EXPECT_THROW(c.arrivalOf(5), BenchFailure);
}

// The caller's search must find what std::string::find finds, wherever it lies against
// the 16 places tried at once.
TEST(CallerEndSearch, FindsWhatFindFinds)
{
    // At least 300 bytes, so the longest prefix taken below, 140, is always there in full.
    const std::string ansi = [] {
        std::string s;
        while (s.size() < 300) s += "\x1b[0;1;31mab\x1b[0m--\r\n";
        return s;
    }();
    // Some of these also occur in the filler, so the search must return the earliest place and not
    // just the inserted copy. The single "a" has the same byte as first and last.
    const std::string texts[] = {"\x1b[0m-- the end --\r\n", "Press [", "--\r\n\x1b", "a", "\x1b[0;1;31mab\x1b"};
    for (const std::string& text : texts) {
        for (std::size_t at = 0; at <= 70; ++at) {
            // Prefixes of 0 to 140 bytes move the text across several 16-byte blocks, and the
            // changing tail moves it between the vector loop and the single steps.
            const std::string in = ansi.substr(0, 2 * at) + text + ansi.substr(0, at);
            EXPECT_EQ(findText(in, text), in.find(text)) << "text " << text.size() << " bytes, at " << 2 * at;
            // Drops the tail and the inserted text's last byte, so a search that ignored the end
            // of the input would report a match that is not there.
            const std::string cut = in.substr(0, in.size() - at - 1);
            EXPECT_EQ(findText(cut, text), cut.find(text)) << "cut short, text " << text.size() << " bytes";
        }
    }
    EXPECT_EQ(findText("abc", "abcd"), std::string_view::npos);
    EXPECT_EQ(findText("", "a"), std::string_view::npos);
}

TEST(Alternation, EveryRoundRunsEachVariantOnceInOrdersThatChange)
{
    constexpr int kRuns = 15, kVariants = 4;
    std::vector<int> calls;
    std::vector<std::function<double()>> variants;
    for (int v = 0; v < kVariants; ++v)
        variants.push_back([&calls, v] {
            // Records the order of the calls, while the returned number marks whose time it is.
            calls.push_back(v);
            return static_cast<double>(v);
        });
    const auto times = alternateAll(kRuns, variants);

    ASSERT_EQ(calls.size(), static_cast<std::size_t>((kRuns + 1) * kVariants)) << "a warm-up round, then the runs";
    std::set<int> firsts;
    std::set<std::pair<int, int>> neighbours;
    for (std::size_t round = 0; round < calls.size() / kVariants; ++round) {
        const auto from = calls.begin() + static_cast<long>(round * kVariants);
        // Four calls with four different numbers mean that none ran twice and none was left out.
        EXPECT_EQ(std::set<int>(from, from + kVariants).size(), static_cast<std::size_t>(kVariants)) << "round " << round;
        firsts.insert(*from);
        for (int i = 1; i < kVariants; ++i) neighbours.insert({from[i - 1], from[i]});
    }
    // The seed is fixed, so this outcome does not vary from one test run to the next.
    EXPECT_EQ(firsts.size(), static_cast<std::size_t>(kVariants)) << "each variant runs first in some round";
    // One unchanging order would give exactly 3 neighbouring pairs, so a fourth shows that the
    // order changed.
    EXPECT_GT(neighbours.size(), static_cast<std::size_t>(kVariants - 1)) << "no variant always follows the same one";
    for (int v = 0; v < kVariants; ++v) {
        ASSERT_EQ(times[static_cast<std::size_t>(v)].size(), static_cast<std::size_t>(kRuns));
        EXPECT_EQ(times[static_cast<std::size_t>(v)][0], v) << "each variant's times are its own";
    }
}

}  // namespace
}  // namespace hw::bench
