// The two rows the message pack's scan writes for every message it checks: the message's
// number with the member entry the search reached, and the count of packable messages.
// Each write starts where the one before did, so a write covers every earlier one that was
// no longer than itself: of the first row only the last write and the longer ones before
// it, whose ends still show, are kept, and of the count only the last. They are put on the
// screen (through a ScanLine) when a picture is due: the picture that drawing every write
// would have shown, for a handful of writes instead of tens of thousands.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "util/scan_line.h"

namespace hw {

class MessageScan {
public:
    explicit MessageScan(PrintScreen& screen) : line_(screen) {}
    // "  Msg. # m   User #searchedTo   " on row 22 from column 29.
    void message(long m, long searchedTo);
    // "found Packable Messages Found" on row 23 from column 5.
    void packable(long found);
    // The writes kept, in the order they were made, onto the screen.
    void draw();

private:
    struct Row {
        long m, searchedTo;
        std::size_t length;
    };
    std::vector<Row> rows_;  // the lengths decreasing, the last written last
    long found_ = 0;
    bool counted_ = false;    // a count was written since the last draw
    bool countLast_ = false;  // it was the last write
    ScanLine line_;
};

}  // namespace hw
