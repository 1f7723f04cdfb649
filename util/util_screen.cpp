/*
 * Text output, keyboard input and the message box for the utility's screens. Printing goes through
 * the PrintScreen, and showNow refreshes the console and records the time in lastShown, from which
 * progressDue measures. The input routines all wait through waitKey, which polls until a key
 * comes. The box helpers expect WORKBOX to have drawn the frame that their fixed rows and columns
 * fall inside.
 */
#include "util/util_screen.h"

#include "datafiles/member_names.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace hw {

namespace {

constexpr int kShowEveryMs = 40;
constexpr int kPauseMs = 400;
constexpr int kBeepGapMs = 200;  // a terminal rings bells closer together than this as one

// Code page 437 line characters of the message box.
constexpr char kDoubleTopLeft = '\xd5', kDoubleHorizontal = '\xcd', kDoubleTopRight = '\xb8',
               kVertical = '\xb3', kDoubleBottomLeft = '\xd4', kDoubleBottomRight = '\xbe';
constexpr char kSquare = '\xfe';

}  // namespace

// The last run's colour stays set afterwards, so text printed next without a colour of its own
// continues in it.
void printRuns(PrintScreen& screen, std::span<const Run> runs)
{
    for (const Run& r : runs) {
        screen.color(r.foreground, r.background);
        screen.print(r.text);
    }
}

void printRunsAt(PrintScreen& screen, int row, int col, std::span<const Run> runs)
{
    screen.locate(row, col);
    printRuns(screen, runs);
}

void printAt(UtilContext& u, int row, int col, int foreground, std::string_view text, int background)
{
    printRunsAt(u, row, col, {{foreground, text, background}});
}

void blankAt(UtilContext& u, int row, int col, int count)
{
    // The count must not be negative: the cast would turn it into an enormous length.
    printAt(u, row, col, pc::lightGrey, std::string(static_cast<std::size_t>(count), ' '));
}

void beep(UtilContext& u, int times)
{
    for (int i = 0; i < times; ++i) {
        // The gap falls between bells only, so three beeps pause twice, 400 ms in all.
        if (i > 0) u.os.pause(kBeepGapMs);
        u.os.console.teletype().write("\a");
    }
    showNow(u);
}

void showNow(UtilContext& u)
{
    u.os.console.refresh();
    // Every refresh made here restarts the interval, including those from beep and pleaseWait.
    // After one at 1000 ms, progressDue stays false until 1040.
    u.lastShown = u.os.clock.millis();
}

bool progressDue(const UtilContext& u) { return u.os.clock.millis() - u.lastShown >= kShowEveryMs; }

void showProgress(UtilContext& u)
{
    if (progressDue(u)) showNow(u);
}

std::optional<PcKey> pollKey(UtilContext& u)
{
    if (!u.os.console.peekKey()) return std::nullopt;
    return u.os.console.readKey();
}

PcKey waitKey(UtilContext& u)
{
    for (;;) {
        if (auto k = pollKey(u)) return *k;
        u.os.idle(1000);
    }
}

std::string lineInput(UtilContext& u, std::string_view prompt)
{
    u.screen.print(prompt);
    VideoMemory& v = u.screen.video();
    const bool cursorWas = v.cursorVisible();
    v.setCursorVisible(true);
    std::string typed;
    for (;;) {
        const PcKey k = waitKey(u);
        if (k.ch == 13) break;
        if (k.ch == 8) {
            // With nothing typed there is nothing to take back, and stepping left would erase the
            // prompt.
            if (typed.empty()) continue;
            typed.pop_back();
            const int col = u.screen.col() - 1;
            u.screen.locate(u.screen.row(), col);
            // Printing the blank moves the cursor on again, hence the second locate. The column
            // before is on the same row, because no character is accepted in the last column.
            u.screen.print(" ");
            u.screen.locate(u.screen.row(), col);
            continue;
        }
        // Control codes and keys without a character add nothing; the row ends the line.
        if (k.ch < 32 || u.screen.col() >= kScreenCols) continue;
        typed.push_back(static_cast<char>(k.ch));
        u.screen.print(std::string_view(&typed.back(), 1));
    }
    v.setCursorVisible(cursorWas);
    u.screen.newLine();
    return typed;
}

void WORKBOX(UtilContext& u)
{
    PrintScreen& s = u.screen;
    s.color(pc::lightGrey);
    // The limit to these rows is still in force on return; a caller that prints elsewhere has to
    // change it.
    s.view(20, 25);
    s.cls();
    const std::string across(75, kDoubleHorizontal);
    s.color(pc::brightRed);
    s.locate(21, 1);
    // Two blanks, a corner, 75 line characters and a corner make 79 columns, one short of the
    // row's end. The sides stand in columns 3 and 79.
    s.print(std::string("  ") + kDoubleTopLeft + across + kDoubleTopRight);
    for (int row : {22, 23}) {
        s.locate(row, 1);
        s.print(std::string("  ") + kVertical + std::string(75, ' ') + kVertical);
    }
    s.locate(24, 1);
    s.print(std::string("  ") + kDoubleBottomLeft + across + kDoubleBottomRight);
}

std::string CMDPROMPT(UtilContext& u, int mode)
{
    // Mode 3 returns before the command prompt; any other mode but 2 shows ENTER.
    if (mode == 3) {
        printRunsAt(u, 23, 5, {{pc::yellow, "( "}, {pc::brightRed, "Press Any Key To Continue"}, {pc::yellow, ")"}});
        waitKey(u);
        return {};
    }
    const std::string time = formatHoursMinutes(u.os.clock.now());
    printRunsAt(u, 18, 1,
                {{pc::white, "("},
                 {pc::brightRed, time},
                 {pc::white, ") "},
                 {pc::brightGreen, "Command? "},
                 {pc::white, "<"},
                 {pc::brightBlue, mode == 2 ? "Q" : "ENTER"},
                 {pc::white, "> "}});
    u.screen.color(pc::brightGreen);
    std::string line = lineInput(u, "To Quit: ");
    // lineInput puts back the visibility it found; here the cursor is turned off whatever it was
    // before.
    u.screen.video().setCursorVisible(false);
    return line;
}

void PAUSE(UtilContext& u) { u.os.pause(kPauseMs); }

bool FILEEXISTS(std::string_view fileName) { return canOpenForReading(fileName); }

char CHOOSEKEY(UtilContext& u, std::string_view allowed)
{
    for (;;) {
        const PcKey k = waitKey(u);
        if (k.ch == 0) continue;
        const char c = toCapitals(std::string(1, static_cast<char>(k.ch)))[0];
        // Only the capital form is looked up, so a small letter in the allowed set would never
        // match, and an empty set would wait forever.
        if (allowed.find(c) != std::string_view::npos) return c;
    }
}

void stepMessage(UtilContext& u, std::string_view text, int foreground)
{
    printRunsAt(u, 22, 5, {{pc::white + pc::blink, std::string_view(&kSquare, 1)}, {foreground, text}});
    // Its refresh also brings the step's text to the terminal before the caller starts the work.
    pleaseWait(u);
}

void pleaseWait(UtilContext& u)
{
    printAt(u, 23, 5, pc::white, "Please Wait a Sec!");
    showNow(u);
}

void stepDone(UtilContext& u, std::string_view text)
{
    printAt(u, 22, static_cast<int>(text.size()) + 5, pc::brightRed, "              Done!");
    // The beep refreshes the console, so the message is shown before the row is cleared.
    beep(u);
    // Columns 5 to 74, which leaves the sides of the box intact.
    blankAt(u, 22, 5, 70);
}

}  // namespace hw
