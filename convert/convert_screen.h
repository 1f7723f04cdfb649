// What the converter shows on the local console while it works: the member frame with the
// record being copied, a line for each file made, the message being converted, "DONE!".
//
// It prints with the BASIC text statements, as the old program did. Texts from the files
// go straight into the cells, so a control byte in a name is shown, never obeyed. No
// screen here reaches the last row or column 80, so nothing scrolls or wraps.
#pragma once

#include <cstdint>
#include <string_view>

#include "convert/old_records.h"
#include "platform/print_screen.h"

namespace hw {

class Clock;
class Console;

class ConvertScreen {
public:
    ConvertScreen(Console& console, Clock& clock);

    // `record` is the old record's bytes, whole, and must stand until the next call: a
    // record is decoded only when a picture is due.
    void memberFrame();
    void member(std::string_view record);
    // The first step line goes to row 11; each one after it two rows further down.
    void step(std::string_view text);
    void message(long n, std::string_view record);
    void done();

    // Brings the terminal up to date, at most every few hundredths of a second while
    // records go by; always when `now`.
    void show(bool now = false);

private:
    // What the last record given is, when it is not drawn yet because no picture was due.
    enum class Pending { None, Member, Message };

    void given(Pending kind, std::string_view record, long n);
    void cls();
    void drawMember(std::string_view record);
    void drawMessage(long n, std::string_view record);
    void drawPending();
    bool due(std::int64_t t) const;
    void shown(std::int64_t t);

    Console& console_;
    Clock& clock_;
    PrintScreen screen_;
    bool firstStep_ = true;
    std::int64_t shownAt_ = -1;
    // The last record given, not drawn yet because no picture was due.
    Pending pending_ = Pending::None;
    int unlooked_ = 0;  // records given since the clock was last read
    std::string_view pendingRecord_;
    long pendingNumber_ = 0;
    // Records decoded for drawing, kept so that their fields keep their room.
    OldMemberRecord member_;
    OldMessageRecord message_;
};

}  // namespace hw
