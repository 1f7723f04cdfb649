/*
 * Checks the prompt that halts long output after each full page, and the keys that answer it.
 * NEWLINES does the work: it counts lines, shows the prompt when the page is full, reads the
 * answer and sets the session's fields, which the tests then look at. Answers must be queued
 * before the line that fills the page.
 */
#include <gtest/gtest.h>

#include "doorlayer/input.h"
#include "doorlayer/output.h"
#include "doorlayer/time_limit.h"
#include "tests/doorlayer/kit_fixture.h"

namespace hw {
namespace {

// Output paced by the page prompt, as a file display sets it up.
class PagePrompt : public ::testing::Test, protected KitFixture {
protected:
    void SetUp() override
    {
        kit.session.pageLength = 3;
        kit.session.moreEnabled = 1;
        kit.session.promptStyle = 1;
        kit.session.sessionStart = GETTIME(kit);
    }
    // Sends up to most lines and returns the number of the one at which the output was stopped, or
    // -1 if it never was.
    int linesUntilStop(int most)
    {
        for (int i = 1; i <= most; ++i) {
            NEWLINES(kit, 1);
            if (kit.session.stopOutput) return i;
        }
        return -1;
    }
    static constexpr const char* kPrompt = "MORE - [Y]es, [N]o, [C]ontinous, [R]edisplay ";
};

TEST_F(PagePrompt, AppearsAtEachFullPageAndNStopsTheOutput)
{
    type("yN");
    EXPECT_EQ(linesUntilStop(20), 6);
    std::string erase;
    // The prompt is 45 characters long and is erased one by one.
    for (int i = 0; i < 45; ++i) erase += "\b \b";
    EXPECT_EQ(console.written, "\r\n\r\n\r\n" + std::string(kPrompt) + erase + "\r\n\r\n\r\n" + kPrompt + erase + "\r\n");
    EXPECT_EQ(kit.session.continuous, 0);
}

TEST_F(PagePrompt, ContinuousRunsOnUntilCtrlKBringsThePromptBack)
{
    type("C");
    for (int i = 0; i < 3; ++i) NEWLINES(kit, 1);
    EXPECT_EQ(kit.session.continuous, 1);
    for (int i = 0; i < 9; ++i) NEWLINES(kit, 1);
    // Looks for a second prompt after the first; nine more lines, three full pages, must not bring
    // one.
    EXPECT_EQ(console.written.find(kPrompt, console.written.find(kPrompt) + 1), std::string::npos);
    // A key that is not Ctrl-K or Ctrl-X is swallowed.
    type("z");
    for (int i = 0; i < 3; ++i) NEWLINES(kit, 1);
    EXPECT_TRUE(console.keys.empty());
    EXPECT_EQ(kit.session.continuous, 1);
    type("\x0bN");
    // Ctrl-K ends the continuous run, so the next full page prompts again and takes the N.
    EXPECT_EQ(linesUntilStop(6), 3);
}

TEST_F(PagePrompt, RMarksARedisplay)
{
    type("R");
    for (int i = 0; i < 3; ++i) NEWLINES(kit, 1);
    EXPECT_EQ(kit.session.redisplay, 1);
}

TEST_F(PagePrompt, APageLengthOfZeroNeverPrompts)
{
    kit.session.pageLength = 0;
    EXPECT_EQ(linesUntilStop(100), -1);
    EXPECT_EQ(console.written.find("MORE"), std::string::npos);
}

TEST_F(PagePrompt, OutsideAFileDisplayLinesAreOnlyCounted)
{
    kit.session.moreEnabled = 0;
    EXPECT_EQ(linesUntilStop(10), -1);
    EXPECT_EQ(console.written.find("MORE"), std::string::npos);
}

TEST_F(PagePrompt, SysopStatusKeysActWhileOutputRuns)
{
    kit.session.moreEnabled = 0;
    press(scan::End);
    type("q");
    NEWLINES(kit, 1);
    EXPECT_EQ(kit.sysop.page, 2);
    // Only the sysop's End key was taken from the queue; the q is left for whoever reads next.
    ASSERT_EQ(console.keys.size(), 1u);  // the caller's key still waits
}

}  // namespace
}  // namespace hw
