// What the converter shows on the local console while it works: the member frame with the
// record being copied, a line for each file made, the message being converted, "DONE!".
//
// It prints the way the old BASIC program did: COLOR sets the foreground and keeps the
// background unless it names one, LOCATE moves the cursor, PRINT writes at the cursor and
// goes to the start of the next row, CLS clears to the background. Texts from the files
// go straight into the cells, so a control byte in a name is shown, never obeyed.
#pragma once

#include <cstdint>
#include <string_view>

#include "convert/old_records.h"

namespace hw {

class Clock;
class Console;

class ConvertScreen {
public:
    ConvertScreen(Console& console, Clock& clock) : console_(console), clock_(clock) {}

    void memberFrame();
    void member(const OldMemberRecord& m);
    // The first step line goes to row 11; each one after it two rows further down.
    void step(std::string_view text);
    void message(long n, const OldMessageRecord& m);
    void done();

    // Brings the terminal up to date, at most every few hundredths of a second while
    // records go by; always when `now`.
    void show(bool now = false);

private:
    void color(int foreground);
    void color(int foreground, int background);
    void locate(int row, int col);
    void print(std::string_view text, bool newline = true);
    void cls();

    Console& console_;
    Clock& clock_;
    std::uint8_t attribute_ = 0x07;
    bool firstStep_ = true;
    std::int64_t shownAt_ = -1;
};

}  // namespace hw
