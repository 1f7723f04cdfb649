// The scan's dots: the caller gets every dot and erase; the local screen ends the same in
// fewer bytes.
#include <gtest/gtest.h>

#include "doorlayer/output.h"
#include "doorlayer/scan_dots.h"
#include "tests/mail/mail_fixture.h"
#include "tests/doorlayer/kit_fixture.h"
#include "tests/support/case_names.h"

namespace hw {
namespace {

// One dot at a time, as the caller receives them.
std::string everyDot(const std::string& colour, long dots, int cycle = 15)
{
    std::string s;
    for (long i = 0, standing = 0; i < dots; ++i, ++standing) {
        // The erase waits for the next dot: 15 dots stay standing, and the 16th first takes them
        // off and then stands alone.
        if (standing == cycle) {
            for (int j = 0; j < cycle; ++j) s += "\b \b";
            standing = 0;
        }
        // The colour goes out again before each dot, not once for the run.
        s += colour + ".";
    }
    return s;
}

// The parameter is a list of batch sizes, handed one by one to the same ScanDots.
class ScanDotsScreen : public ::testing::TestWithParam<std::vector<long>> {};

TEST_P(ScanDotsScreen, LeavesTheLocalScreenAsEveryDotWould)
{
    for (int cycle : {5, 15})
        for (int graphics : {0, 1}) {
            const std::string colour = graphics ? "\x1b[0;1;37m" : "";
            KitFixture shown, reference;
            // Only the shown kit needs the setting, since the reference gets its colour inside the
            // text of everyDot.
            shown.kit.session.graphics = graphics;
            // Both screens start in the same colour, so the attributes of dots and erased cells
            // can be compared as well as the characters.
            for (KitFixture* f : {&shown, &reference}) putLocal(f->kit, "\x1b[33mChecking for new mail ");
            // One object takes all the batches, so a batch has to go on from the dots the last one
            // left: after 14, a batch of 1 fills the cycle of 15.
            ScanDots dots(shown.kit, cycle);
            long total = 0;
            for (long n : GetParam()) {
                dots.add(n);
                total += n;
            }
            // The reference gets the whole total in one piece, so how the dots were batched must
            // not show.
            putLocal(reference.kit, everyDot(colour, total, cycle));
            const VideoMemory& a = shown.kit.os.console.video();
            const VideoMemory& b = reference.kit.os.console.video();
            // The text takes 22 columns and the dots at most 15 more, so row 1 holds everything.
            for (int col = 1; col <= 80; ++col) {
                EXPECT_EQ(a.cell(1, col).ch, b.cell(1, col).ch) << cycle << " " << col;
                EXPECT_EQ(a.cell(1, col).attr, b.cell(1, col).attr) << cycle << " " << col;
            }
            EXPECT_EQ(a.cursorCol(), b.cursorCol()) << cycle;
        }
}

// 5 and 6, 15 and 16 sit on either side of a full cycle. The last list adds up to 99,060, a
// multiple of both cycles, and so ends with a full row standing.
INSTANTIATE_TEST_SUITE_P(Batches, ScanDotsScreen,
                         ::testing::Values(std::vector<long>{1}, std::vector<long>{5}, std::vector<long>{6}, std::vector<long>{15}, std::vector<long>{16},
                                           std::vector<long>{512, 512, 7}, std::vector<long>{3, 12, 1, 29},
                                           std::vector<long>{14, 1, 15, 30, 99000}),
                         [](const auto& i) {
                             // Test names allow no commas or blanks, so 512, 512, 7 becomes
                             // Of_512_512_7.
                             std::string name = "Of";
                             for (long n : i.param) name += "_" + std::to_string(n);
                             return name;
                         });

// A remote caller's log-on: every dot and every erase reach the line, in the caller's
// colour. 1,100 messages go out in several batches, each ending part-way through a cycle.
TEST(ScanDots, TheCallerGetsEveryDotAndErase)
{
    // Both counts end with five dots standing: 20 is one cycle and 5, 1,100 is 73 cycles and 5.
    const struct {
        int messages;
        bool ansi;
    } cases[] = {{20, false}, {1100, true}};
    for (const auto& c : cases) {
        DoorRig rig;
        seedMember(rig, test::john());
        // None of these is addressed to John, yet each must still give a dot.
        for (int i = 0; i < c.messages; ++i)
            test::storeDirectly(rig.dir(), {"ROSE RED", "SAM SPADE", "12-19-2026", "08:00", "Hi", {"x"}});
        DropFile drop;
        drop.line(1) = "COM1:";
        if (c.ansi) drop.line(20) = "GR";
        rig.writeDoor({}, drop);
        rig.expectCaller("Password:").callerSend("SECRET\r").expectCaller("since your last log-on.").callerSend(" ");
        rig.expectCaller("Command? ").callerSend("J\r");
        ASSERT_EQ(rig.run(), 0);
        const std::string colour = c.ansi ? "\x1b[0;1;37m" : "";
        // The words before and the escape sequence after hold the run at both ends. Without
        // colour, a 21st dot would stand where the escape is expected.
        EXPECT_NE(rig.callerTranscript().find("Checking for new mail " + everyDot(colour, c.messages) + "\x1b["),
                  std::string::npos)
            << c.messages;
    }
}

}  // namespace
}  // namespace hw
