/*
 * Shows files through SHOWFILE and checks the bytes sent to the local screen, the page prompts and
 * the session state left behind. Each test works in its own temporary directory, which becomes the
 * current one so that plain names like NEWS are found there. Tests that expect prompts queue their
 * answers first; an idle hook then types one for each prompt that has appeared in console.written.
 * The parameterised tests cover block edges, abort keys and the match between line-by-line and
 * joined output.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "doorlayer/input.h"
#include "doorlayer/show_file.h"
#include "doorlayer/sysop_console.h"
#include "tests/doorlayer/kit_fixture.h"
#include "tests/support/case_names.h"

namespace hw {
namespace {

// Serves both as the text to count and as the signal for typing an answer, so it must match the
// output byte for byte.
const char* kMore = "MORE - [Y]es, [N]o, [C]ontinous, [R]edisplay ";

std::string lines(int n, const std::string& prefix = "line ")
{
    std::string s;
    for (int i = 1; i <= n; ++i) s += prefix + std::to_string(i) + "\r\n";
    return s;
}

// Counts matches that do not overlap. The text looked for must not be empty, since the search
// would then never move on.
std::size_t count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// A file display in a directory of its own, with answers typed as prompts appear.
class ShowFile : public ::testing::Test, protected KitFixture {
protected:
    void SetUp() override
    {
        // A writable array is needed because mkdtemp puts the final name into it.
        char pattern[] = "/tmp/hwshow.XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        home_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        // With no page length there are no page prompts unless a test sets one.
        kit.session.pageLength = 0;
        waiter.setOnIdle([this] {
            // One answer for each prompt shown so far.
            const std::size_t shown = count(console.written, prompt_);
            // The hook may run many times while one prompt waits. Comparing answers given with
            // prompts shown keeps it from typing a second answer to the same prompt.
            while (answered_ < shown && !answers_.empty()) {
                type(answers_.front());
                answers_.pop_front();
                ++answered_;
            }
        });
    }
    void TearDown() override
    {
        // Leaves the directory before removing it, so that the process is not left in one that is
        // gone.
        std::filesystem::current_path(home_);
        std::filesystem::remove_all(dir_);
    }
    void file(const std::string& name, const std::string& bytes) { std::ofstream(name, std::ios::binary) << bytes; }
    void answer(std::string prompt, std::deque<std::string> keys)
    {
        prompt_ = std::move(prompt);
        answers_ = std::move(keys);
    }
    // What the local screen was sent between the opening and the closing line end.
    std::string shown() const
    {
        const std::string& w = console.written;
        // If either line end is missing, the raw text comes back behind a question mark, so a
        // failed comparison shows what was really written. The size test keeps one line end from
        // counting as both.
        if (w.size() < 4 || w.compare(0, 2, "\r\n") != 0 || w.compare(w.size() - 2, 2, "\r\n") != 0) return "?" + w;
        return w.substr(2, w.size() - 4);
    }

    std::filesystem::path dir_, home_;
    // A text that the displayed files do not contain, so nothing is typed until a test calls
    // answer.
    std::string prompt_ = "\x01never";
    std::deque<std::string> answers_;
    std::size_t answered_ = 0;
};

TEST_F(ShowFile, AMissingFileShowsNothing)
{
    EXPECT_EQ(SHOWFILE(kit, "NEWS"), 1);
    EXPECT_EQ(console.written, "");
}

TEST_F(ShowFile, AnEmptyFileIsTwoLineEnds)
{
    file("NEWS", "");
    EXPECT_EQ(SHOWFILE(kit, "NEWS"), 0);
    EXPECT_EQ(console.written, "\r\n\r\n");
}

struct BlockCase {
    const char* name;
    std::string bytes;
    std::vector<std::size_t> pieces;  // the lengths of the local writes
    int lines;                        // line ends counted
};

class Blocks : public ShowFile, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(Blocks, EveryByteShownOnceAndEachLineCountedOnce)
{
    const BlockCase& c = GetParam();
    file("NEWS", c.bytes);
    // Longer than any file in the table, so no prompt breaks into the writes being measured.
    kit.session.pageLength = 1000;
    console.writes.clear();
    EXPECT_EQ(SHOWFILE(kit, "NEWS"), 0);
    EXPECT_EQ(shown(), c.bytes);
    std::vector<std::size_t> pieces;
    for (const std::string& w : console.writes)
        if (w != "\r\n") pieces.push_back(w.size());
    // Writes of a bare line end were left out above, which drops the opening and closing ones.
    EXPECT_EQ(pieces, c.pieces);
    EXPECT_EQ(kit.session.lineCount, c.lines + 1);  // and the closing line end
}

// In LfAt1023 the first line takes 1023 bytes, y fills the block, and zabc with its line feed
// makes 5. In LineAcrossBlocks 3 + 1021 fill the first block; the other 479 letters and their line
// end make 481. A line cut by a block edge still counts once.
INSTANTIATE_TEST_SUITE_P(
    Edges, Blocks,
    ::testing::Values(BlockCase{"Exactly1024", std::string(1024, 'x'), {1024}, 0},
                      BlockCase{"Of1025", std::string(1025, 'x'), {1024, 1}, 0},
                      BlockCase{"LfAt1023", std::string(1022, 'x') + "\n" + "yz" + "abc\n", {1023, 1, 5}, 2},
                      BlockCase{"LineAcrossBlocks", "a\r\n" + std::string(1500, 'b') + "\r\nc\r\n", {3, 1021, 481, 3}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShowFile, PagePromptAtEachFullPageAndNStops)
{
    file("NEWS", lines(12));
    kit.session.pageLength = 5;
    answer(kMore, {"Y", "N"});
    EXPECT_EQ(SHOWFILE(kit, "NEWS"), 0);
    EXPECT_EQ(count(console.written, kMore), 2u);
    EXPECT_NE(console.written.find("line 10\r\n"), std::string::npos);
    EXPECT_EQ(console.written.find("line 11"), std::string::npos);
    // The paging state must be cleared after a stop, so that it does not affect later output.
    EXPECT_EQ(kit.session.moreEnabled, 0);
    EXPECT_EQ(kit.session.stopOutput, 0);
    EXPECT_EQ(kit.session.promptStyle, 0);
}

TEST_F(ShowFile, ContinuousRunsToTheEnd)
{
    file("NEWS", lines(30));
    kit.session.pageLength = 5;
    answer(kMore, {"C"});
    SHOWFILE(kit, "NEWS");
    EXPECT_EQ(count(console.written, kMore), 1u);
    EXPECT_NE(console.written.find("line 30\r\n"), std::string::npos);
}

TEST_F(ShowFile, RedisplayStartsAgainFromTheFirstByte)
{
    file("NEWS", lines(6));
    kit.session.pageLength = 4;
    answer(kMore, {"R", "Y", "Y"});
    SHOWFILE(kit, "NEWS");
    EXPECT_EQ(count(console.written, "line 1\r\n"), 2u);
    EXPECT_EQ(count(console.written, "line 4\r\n"), 2u);
    EXPECT_EQ(count(console.written, "line 6\r\n"), 1u);
}

TEST_F(ShowFile, BraceMarkerRunsWithoutPrompts)
{
    file("NEWS", "{" + lines(40));
    kit.session.pageLength = 5;
    SHOWFILE(kit, "NEWS");
    EXPECT_EQ(count(console.written, "MORE"), 0u);
    // The marker goes out as a zero byte instead of a brace, so the length of the output stays
    // that of the file.
    EXPECT_EQ(shown(), std::string(1, '\0') + lines(40));
}

TEST_F(ShowFile, AtMarkerAsksForAKeyAndCannotBeAborted)
{
    file("NEWS", "@" + lines(12));
    kit.session.pageLength = 5;
    type("\x0b");  // waiting from the start: not taken as an abort
    // Two prompts need two keys: one was typed before the start, and this one is typed when a
    // prompt is waiting.
    answer("Press [Any Key] To Continue ", {"\x0b"});
    SHOWFILE(kit, "NEWS");
    EXPECT_EQ(count(console.written, "Press [Any Key] To Continue "), 2u);
    EXPECT_EQ(count(console.written, "MORE"), 0u);
    EXPECT_NE(console.written.find("line 12\r\n"), std::string::npos);
    EXPECT_EQ(console.written.compare(2, 1, std::string(1, '\0')), 0);
}

// While no key can come, lines go out a page's share at a time; what both screens get
// and where the prompts stand must be what a line at a time gives.
struct ManyLinesCase {
    const char* name;
    std::string bytes;
    int pageLength;
    std::string typedFirst;            // waiting before the display starts
    std::deque<std::string> answers;   // to the prompt
    std::string prompt = kMore;
    bool fewerPieces = true;           // false where a line at a time is all there is
};

// Makes a failed case print its name; otherwise the test library would dump the bytes of the
// struct.
void PrintTo(const ManyLinesCase& c, std::ostream* os) { *os << c.name; }

class ManyLines : public ShowFile, public ::testing::WithParamInterface<ManyLinesCase> {
protected:
    // Shows the same file from a fresh start and returns the output with the line count added, so
    // that a difference in counting fails the comparison too.
    std::string showOnce(bool nowAndThen)
    {
        const ManyLinesCase& c = GetParam();
        console.written.clear();
        console.writes.clear();
        console.looksNowAndThen = nowAndThen;
        kit.session.pageLength = c.pageLength;
        // Must go back to 0 together with the cleared output, or the second run's first prompts
        // would be taken as already answered.
        answered_ = 0;
        answer(c.prompt, c.answers);
        type(c.typedFirst);
        SHOWFILE(kit, "NEWS");
        return console.written + "|lines " + std::to_string(kit.session.lineCount);
    }
};

TEST_P(ManyLines, GoOutAsALineAtATimeWould)
{
    file("NEWS", GetParam().bytes);
    const std::string lineByLine = showOnce(false);
    // Taken before the second run, which clears the list of writes.
    const std::size_t lineWrites = console.writes.size();
    const std::string manyAtOnce = showOnce(true);
    EXPECT_EQ(manyAtOnce, lineByLine);
    if (GetParam().fewerPieces) {
        // Equal output alone would also pass if no lines were joined; fewer writes prove that they
        // were.
        EXPECT_LT(console.writes.size(), lineWrites);
    }
}

// The 50 lines of LinesAcrossBlocks come to 3741 bytes, so joined output has to cross several
// 1024-byte blocks. AbortTypedFirst stops after one line, which leaves nothing to join, so it does
// not ask for fewer writes.
INSTANTIATE_TEST_SUITE_P(
    Files, ManyLines,
    ::testing::Values(ManyLinesCase{"PagesAnsweredYesThenNo", lines(40), 7, "", {"Y", "Y", "N"}},
                      ManyLinesCase{"ContinuousAfterThePrompt", lines(60), 9, "", {"C"}},
                      ManyLinesCase{"Redisplay", lines(20), 6, "", {"R", "Y", "Y", "Y", "Y", "Y"}},
                      ManyLinesCase{"NoPageLength", lines(300), 0, "", {}},
                      ManyLinesCase{"BraceMarker", "{" + lines(100), 10, "", {}},
                      ManyLinesCase{"AtMarker", "@" + lines(30), 8, "", {"x", "x", "x"}, "Press [Any Key] To Continue "},
                      ManyLinesCase{"LinesAcrossBlocks", lines(50, std::string(70, 'w') + " "), 12, "", {"Y", "Y", "Y", "Y"}},
                      ManyLinesCase{"AbortTypedFirst", lines(50), 20, "\x0b", {}, kMore, false},
                      ManyLinesCase{"KeysTypedFirstAreSwallowed", lines(50), 100, "ab", {}}),
    [](const auto& info) { return std::string(info.param.name); });

class AbortKey : public ShowFile, public ::testing::WithParamInterface<const char*> {};

TEST_P(AbortKey, EndsTheDisplay)
{
    file("NEWS", lines(10));
    kit.session.pageLength = 100;  // no page ends, where waiting keys are read as well
    type(GetParam());
    SHOWFILE(kit, "NEWS");
    // The waiting key takes effect only after the first line, so that line is shown whole before
    // the two final line ends.
    EXPECT_EQ(console.written, "\r\nline 1\r\n\r\n\r\n");
    EXPECT_EQ(kit.session.lineCount, 2);  // counted from 0 again, then the two line ends
}

INSTANTIATE_TEST_SUITE_P(Keys, AbortKey, ::testing::Values("\x0b", "\x18"),
                         [](const auto& i) { return test::keysName(i.param); });

TEST_F(ShowFile, OtherKeysAreSwallowed)
{
    file("NEWS", lines(10));
    kit.session.pageLength = 100;
    type("ab");
    SHOWFILE(kit, "NEWS");
    EXPECT_EQ(shown(), lines(10));
    // The keys are taken even though no prompt asked for them, so they cannot answer a later one.
    EXPECT_TRUE(console.keys.empty());
}

TEST_F(ShowFile, ClearScreenInTheFirstLineClearsOnlyTheSessionWindow)
{
    file("NEWS", "\x1b[2JHello\r\nWorld\r\n");
    // A mark inside the session window, which disappears only if the clear reaches the video
    // memory.
    console.video().setCell(10, 5, Cell{'X', 0x07});
    STATUS(kit, 2);
    SHOWFILE(kit, "NEWS");
    EXPECT_EQ(console.video().cell(10, 5).ch, ' ');
    // The four bytes of the clear sequence are replaced by zero bytes, so Hello starts in column
    // 5.
    EXPECT_EQ(console.video().rowText(1).substr(0, 9), std::string(4, '\0') + "Hello");
    EXPECT_EQ(console.video().rowText(2).substr(0, 5), "World");
    EXPECT_EQ(console.written.find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(kit.sysop.page, 0);  // the status lines drawn again afterwards
}

TEST_F(ShowFile, ClearScreenRunsAgainOnRedisplay)
{
    file("NEWS", "\x1b[2J" + lines(6));
    kit.session.pageLength = 4;
    answer(kMore, {"R", "Y", "Y"});
    SHOWFILE(kit, "NEWS");
    // The first time it is done for the session window only; the second time it goes
    // to the local screen as the caller gets it, which clears the same rows.
    EXPECT_EQ(count(console.written, "\x1b[2J"), 1u);
    EXPECT_EQ(count(console.written, "line 1\r\n"), 2u);
}

TEST_F(ShowFile, AnAnsiCallerGetsTheGraphicsTwin)
{
    file("NEWS", "plain\r\n");
    file("NEWSG", "ansi\r\n");
    SHOWFILE(kit, "NEWS");
    EXPECT_EQ(shown(), "plain\r\n");
    // Emptied so that the search for plain below sees only the second display.
    console.written.clear();
    kit.session.graphics = 1;
    SHOWFILE(kit, "NEWS");
    EXPECT_NE(console.written.find("ansi\r\n"), std::string::npos);
    EXPECT_EQ(console.written.find("plain"), std::string::npos);
}

TEST_F(ShowFile, FileNamesAreFoundWithoutRegardToCase)
{
    // The name on disk is lower case while the request is upper case, so an exact match would fail
    // on a file system that tells them apart.
    file("news", "lower\r\n");
    EXPECT_EQ(SHOWFILE(kit, "NEWS"), 0);
    EXPECT_EQ(shown(), "lower\r\n");
}

}  // namespace
}  // namespace hw
