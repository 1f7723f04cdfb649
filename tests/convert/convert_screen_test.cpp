// What the converter shows on the local console, read from the video memory: the member
// frame with each record, the step lines, each message, the pause, and "DONE!".
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/convert/old_club_fixture.h"

namespace hw::test {
namespace {

// The text of a row from a column on, and the attribute of its cells there.
std::string textAt(const VideoMemory& v, int row, int col, std::size_t width)
{
    return v.rowText(row).substr(static_cast<std::size_t>(col - 1), width);
}

void expectAttribute(const VideoMemory& v, int row, int col, std::size_t width, std::uint8_t attr)
{
    for (std::size_t i = 0; i < width; ++i)
        EXPECT_EQ(v.cell(row, col + static_cast<int>(i)).attr, attr) << "row " << row << " col " << col + i;
}

class ConvertScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        club.members[2].name = "MAY";  // shorter than the name before it
        d.putClub(club);
        d.clock.onPause = [this] { atPause = d.console.video(); };
        out = d.convert();
        ASSERT_EQ(out.code, ConvertExit::Done) << out.message;
    }
    // The first screen that shows this text in the row.
    const VideoMemory& screenWith(int row, const std::string& text)
    {
        for (const VideoMemory& v : d.console.screens)
            if (v.rowText(row).find(text) != std::string::npos) return v;
        ADD_FAILURE() << "no screen shows " << text << " in row " << row;
        return d.console.video();
    }

    OldClubFiles club;
    ConvertDir d;
    ConvertOutcome out;
    VideoMemory atPause;
};

TEST_F(ConvertScreens, TheMemberFrameShowsEachRecordInRed)
{
    const VideoMemory& v = screenWith(5, "JOHN SMITH");
    EXPECT_EQ(v.rowText(1), std::string(80, ' '));
    EXPECT_EQ(textAt(v, 3, 1, 80), std::string(79, '\xdd') + " ");
    expectAttribute(v, 3, 1, 79, 0x08);
    EXPECT_EQ(textAt(v, 5, 1, 16), "REAL USER NAME: ");
    expectAttribute(v, 5, 1, 16, 0x0E);
    EXPECT_EQ(textAt(v, 5, 17, 32), pad("JOHN SMITH", 32));
    expectAttribute(v, 5, 17, 32, 0x04);
    EXPECT_EQ(textAt(v, 7, 1, 34), "     DOOR NAME: " + pad("JOHNNY", 18));
    EXPECT_EQ(textAt(v, 9, 1, 51), "  LAST DATE ON: 12-20-2026     LAST TIME ON:  21:07");
    expectAttribute(v, 9, 17, 10, 0x04);
    expectAttribute(v, 9, 47, 5, 0x04);
    EXPECT_EQ(textAt(v, 10, 1, 80), std::string(79, '_') + " ");
    expectAttribute(v, 10, 1, 79, 0x0B);
    EXPECT_EQ(v.rowText(11), std::string(80, ' '));
}

TEST_F(ConvertScreens, EachFieldIsBlankedBeforeTheNextRecordIsShown)
{
    const VideoMemory& v = screenWith(5, "MAY");
    EXPECT_EQ(textAt(v, 5, 17, 32), pad("MAY", 32));
    EXPECT_EQ(textAt(v, 7, 17, 18), pad("MARY-ANN", 18));
}

TEST_F(ConvertScreens, TheStepsAndTheLastMessageStandThroughThePause)
{
    ASSERT_EQ(d.clock.pauses, std::vector<int>{kConvertPauseMs});
    const VideoMemory& v = atPause;
    EXPECT_EQ(textAt(v, 5, 17, 32), pad("MAY", 32));
    const char* steps[] = {"Creating USERS.IDX File...", "Creating MATCH.DAT File...", "Converting MSGS.DAT File...",
                           "Converting MSGS.IDX File..."};
    int row = 11;
    for (const char* step : steps) {
        EXPECT_EQ(v.rowText(row), pad(step, 80));
        expectAttribute(v, row, 1, std::string(step).size(), 0x1F);
        EXPECT_EQ(v.rowText(row + 1), std::string(80, ' '));
        row += 2;
    }
    EXPECT_EQ(v.rowText(19), pad("Message from: " + pad("MARY-ANN-4", 18) + "     Message To: " + pad("***", 18), 80));
    expectAttribute(v, 19, 1, 72, 0x1B);
    EXPECT_EQ(v.rowText(21), pad("Original Message #:  4", 80));
    expectAttribute(v, 21, 1, 22, 0x19);
}

TEST_F(ConvertScreens, EveryMessageIsShownWithItsOldReferences)
{
    const VideoMemory& v = screenWith(21, "Original Message #:  3");
    EXPECT_EQ(textAt(v, 19, 1, 72),
              "Message from: " + pad("OLDIE-3", 18) + "     Message To: " + pad("JOHNNY-2", 18) + "     ");
}

TEST_F(ConvertScreens, DoneEndsItWithTwoBells)
{
    const VideoMemory& v = d.console.screens.back();
    EXPECT_EQ(v.rowText(1), pad("DONE!", 80));
    expectAttribute(v, 1, 1, 5, 0x1F);
    for (int row = 2; row <= 25; ++row) EXPECT_EQ(v.rowText(row), std::string(80, ' ')) << row;
    EXPECT_EQ(d.console.bells, 2);
}

// Records that go by faster than pictures are shown: the picture that comes next shows the
// last of them, whole, as if each had been drawn.
TEST(ConvertScreen, ThePictureAfterRecordsGoneByShowsTheLastOfThem)
{
    ConvertDir d;
    d.clock.step = 1;
    VideoMemory atPause;
    d.clock.onPause = [&] { atPause = d.console.video(); };
    d.putClub();
    ASSERT_EQ(d.convert().code, ConvertExit::Done);
    const auto firstStep = std::find_if(d.console.screens.begin(), d.console.screens.end(), [](const VideoMemory& v) {
        return v.rowText(11).starts_with("Creating USERS.IDX File...");
    });
    ASSERT_NE(firstStep, d.console.screens.end());
    EXPECT_EQ(textAt(*firstStep, 5, 17, 32), pad("MARY ANN JONES", 32));
    EXPECT_EQ(textAt(*firstStep, 7, 17, 18), pad("MARY-ANN", 18));
    EXPECT_EQ(atPause.rowText(21), pad("Original Message #:  4", 80));
    EXPECT_EQ(textAt(atPause, 19, 1, 72),
              "Message from: " + pad("MARY-ANN-4", 18) + "     Message To: " + pad("***", 18) + "     ");
}

// Bytes from the files go into the cells as they are: a control byte is shown, not obeyed.
TEST(ConvertScreen, ControlBytesInAFieldAreShownAsCharacters)
{
    ConvertDir d;
    OldClubFiles club;
    club.members[0].name = "BELL\x07\r\nNAME";
    d.putClub(club);
    ASSERT_EQ(d.convert().code, ConvertExit::Done);
    bool seen = false;
    for (const VideoMemory& v : d.console.screens) seen = seen || textAt(v, 5, 17, 11) == "BELL\x07\r\nNAME";
    EXPECT_TRUE(seen);
    EXPECT_EQ(d.console.bells, 2);
}

}  // namespace
}  // namespace hw::test
