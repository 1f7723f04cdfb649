// The line a long scan writes again for every record it checks (the record's number, a
// count), kept here and put on the screen only when a picture is due. Each cell of the
// screen then holds the last character written there, and the cursor and the colour stand
// where the last write left them: the picture that drawing every write would have shown
// at that moment, without drawing the tens of thousands that nobody sees.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/print_screen.h"
#include "util/util_screen.h"

namespace hw {

class ScanLine {
public:
    explicit ScanLine(PrintScreen& screen) : screen_(screen) {}
    // What printRunsAt writes, kept. A text that rings a bell or reaches the row's end
    // (the cursor would then move to the next row) is printed at once, after what is kept.
    void printAt(int row, int col, std::span<const Run> runs);
    void printAt(int row, int col, Runs runs) { printAt(row, col, std::span(runs.begin(), runs.size())); }
    // Puts what was kept on the screen.
    void draw();

private:
    bool keepable(int col, std::span<const Run> runs) const;
    PrintScreen& screen_;
    // The cells kept, row by row: a character, its attribute, and whether it was written.
    std::array<std::array<char, kScreenCols>, kScreenRows> chars_{};
    std::array<std::array<std::uint8_t, kScreenCols>, kScreenRows> attrs_{};
    std::array<std::array<bool, kScreenCols>, kScreenRows> written_{};
    int top_ = kScreenRows + 1, bottom_ = 0;  // the rows written since the last draw
    int row_ = 0, col_ = 0;                   // the cursor after the last write kept; 0: none
    int foreground_ = 0, background_ = 0;     // the colour of the last run kept
    bool colored_ = false;                    // whether a run was kept since the last draw
};

}  // namespace hw
