// The scan line: what it puts on the screen when a picture is due is what printing every
// write as it came would have left there, cells, cursor and colour.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/print_screen.h"
#include "util/message_scan.h"
#include "util/scan_line.h"

namespace hw::test {
namespace {

// One write: runs at a place, then whether a picture is taken.
struct Write {
    int row, col;
    std::vector<std::pair<int, std::string>> runs;  // foreground, text
    bool frame;
};

// Prints `writes` both ways, and compares the two screens at every frame and at the end.
void expectSamePictures(const std::vector<Write>& writes, const std::string& what)
{
    VideoMemory printedVideo, keptVideo;
    PrintScreen printed(printedVideo), kept(keptVideo);
    int printedBells = 0, keptBells = 0;
    printed.setBell([&] { ++printedBells; });
    kept.setBell([&] { ++keptBells; });
    for (PrintScreen* s : {&printed, &kept}) {
        s->locate(22, 5);
        s->color(pc::yellow);
        s->print(" Scanning...");
    }
    ScanLine scan(kept);
    auto same = [&](std::size_t step) {
        for (int r = 1; r <= kScreenRows; ++r)
            for (int c = 1; c <= kScreenCols; ++c)
                ASSERT_EQ(printedVideo.cell(r, c), keptVideo.cell(r, c))
                    << what << ", after write " << step << ", row " << r << " column " << c;
        EXPECT_EQ(printed.row(), kept.row()) << what << ", after write " << step;
        EXPECT_EQ(printed.col(), kept.col()) << what << ", after write " << step;
        EXPECT_EQ(printed.attribute(), kept.attribute()) << what << ", after write " << step;
        EXPECT_EQ(printedBells, keptBells) << what << ", after write " << step;
    };
    for (std::size_t i = 0; i < writes.size(); ++i) {
        const Write& w = writes[i];
        std::vector<Run> runs;
        for (const auto& [fg, text] : w.runs) runs.push_back({fg, text});
        printRunsAt(printed, w.row, w.col, runs);
        scan.printAt(w.row, w.col, runs);
        if (w.frame) {
            scan.draw();
            same(i);
        }
    }
    scan.draw();
    same(writes.size());
}

// The message scan's two rows: the message number, the member searched to, the count.
std::vector<Write> messageScan(const std::vector<long>& searchedTo, const std::vector<bool>& frames)
{
    std::vector<Write> writes;
    long count = 0;
    for (std::size_t i = 0; i < searchedTo.size(); ++i) {
        const long m = static_cast<long>(i) + 2;
        const bool frame = frames[i % frames.size()];
        const bool packable = searchedTo[i] % 2 == 1;
        writes.push_back({22, 29,
                          {{pc::white, "  Msg. #"}, {pc::brightBlue, " " + std::to_string(m) + " "}, {pc::white, "  "},
                           {pc::white, "User #"}, {pc::brightCyan, std::to_string(searchedTo[i]) + "   "}},
                          frame && !packable});
        if (packable)
            writes.push_back({23, 5, {{pc::yellow, std::to_string(++count)}, {pc::brightCyan, " Packable Found"}}, frame});
    }
    return writes;
}

TEST(ScanLine, EveryPictureIsTheOnePrintingEveryWriteShows)
{
    // A number of five digits, then one of one: digits of the longer stay behind, as the
    // three blanks after the number cover only three of them.
    const std::vector<long> shrinking = {32001, 2, 31999, 7, 10000, 3, 3, 200, 99, 32001};
    const std::vector<long> many = [] {
        std::vector<long> v;
        for (long k = 0; k < 300; ++k) v.push_back((k * 7919) % 40000 + 1);
        return v;
    }();
    struct Case {
        std::string what;
        std::vector<Write> writes;
    } cases[] = {
        {"a frame after every write", messageScan(shrinking, {true})},
        {"no frame until the end", messageScan(shrinking, {false})},
        {"frames now and then", messageScan(many, {false, false, true, false, true, false, false})},
        {"a text reaching the row's end is printed as it comes",
         {{22, 70, {{pc::white, "12345"}}, false},
          {22, 75, {{pc::brightRed, "ABCDEF"}}, false},
          {22, 70, {{pc::green, "9"}}, true},
          {23, 5, {{pc::white, "xy"}}, false}}},
        {"a bell rings in its place",
         {{22, 29, {{pc::white, "before"}}, false}, {22, 40, {{pc::white, "ring\a!"}}, false}, {22, 29, {{pc::cyan, "after"}}, true}}},
        {"places off the screen are taken to its edge",
         {{0, 0, {{pc::white, "top"}}, false}, {30, 90, {{pc::white, "x"}}, true}, {25, 1, {{pc::red, "bottom"}}, false}}},
        {"a write of no runs only moves the cursor", {{22, 29, {{pc::white, "text"}}, false}, {23, 40, {}, true}}},
    };
    for (const Case& c : cases) expectSamePictures(c.writes, c.what);
}

// The message scan keeps only the writes a picture needs: each picture is still the one
// printing the scan's every write showed.
TEST(MessageScan, EveryPictureIsTheOnePrintingEveryMessageShows)
{
    struct Case {
        std::string what;
        std::vector<long> searchedTo;  // odd: the message is packable
        std::vector<bool> frames;      // after which messages a picture is taken, in turn
    } cases[] = {
        {"numbers that shrink, a picture after each", {32001, 2, 31999, 7, 10000, 3, 3, 200, 99, 32001}, {true}},
        {"numbers that shrink, a picture at the end", {32001, 2, 31999, 7, 10000, 3, 3, 200, 99, 32001}, {false}},
        {"the last write a count, then a message", {5, 5, 5, 2, 40000, 1}, {false, true}},
        {"pictures now and then over many messages", [] {
             std::vector<long> v;
             for (long k = 0; k < 2000; ++k) v.push_back((k * 7919) % 40000 + 1);
             return v;
         }(),
         {false, false, false, true, false, false, true}},
    };
    for (const Case& c : cases) {
        VideoMemory printedVideo, keptVideo;
        PrintScreen printed(printedVideo), kept(keptVideo);
        MessageScan scan(kept);
        long count = 0;
        auto same = [&](std::size_t step) {
            for (int r = 1; r <= kScreenRows; ++r)
                ASSERT_EQ(printedVideo.rowText(r), keptVideo.rowText(r)) << c.what << ", message " << step << ", row " << r;
            for (int col = 1; col <= kScreenCols; ++col)
                for (int r : {22, 23})
                    ASSERT_EQ(printedVideo.cell(r, col), keptVideo.cell(r, col)) << c.what << ", message " << step;
            EXPECT_EQ(printed.row(), kept.row()) << c.what << ", message " << step;
            EXPECT_EQ(printed.col(), kept.col()) << c.what << ", message " << step;
            EXPECT_EQ(printed.attribute(), kept.attribute()) << c.what << ", message " << step;
        };
        for (std::size_t i = 0; i < c.searchedTo.size(); ++i) {
            const long m = static_cast<long>(i) + 2, to = c.searchedTo[i];
            // What the scan printed for every message.
            printRunsAt(printed, 22, 29,
                        {{pc::white, "  Msg. #"}, {pc::brightBlue, " " + std::to_string(m) + " "}, {pc::white, "  "},
                         {pc::white, "User #"}, {pc::brightCyan, std::to_string(to) + "   "}});
            scan.message(m, to);
            if (to % 2 == 1) {
                ++count;
                printRunsAt(printed, 23, 5,
                            {{pc::yellow, std::to_string(count)}, {pc::brightCyan, " Packable Messages Found"}});
                scan.packable(count);
            }
            if (c.frames[i % c.frames.size()]) {
                scan.draw();
                same(i);
            }
        }
        scan.draw();
        same(c.searchedTo.size());
    }
}

}  // namespace
}  // namespace hw::test
