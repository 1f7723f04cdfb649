/*
 * Shows the log-on banner, counts the call and prints the count line. LOGONBANNER builds the
 * banner as one string, coloured or plain by the session's graphics setting, and sends it whole.
 * countTheCall must run before showCountLine, because it leaves the caller number and the member
 * count in the DoorContext as text; it also sets highestRec there, which bounds the search for the
 * caller at log-on.
 */
#include "door/banner.h"

#include "datafiles/member_files.h"
#include "datafiles/text_number.h"
#include "screenkit/door_context.h"
#include "screenkit/screen_pieces.h"
#include "doorlayer/colours.h"
#include "doorlayer/output.h"
#include "doorlayer/sysop_notes.h"
#include "platform/file_set.h"
#include "screenkit/ansi_text.h"

namespace hw {

namespace {

constexpr char kLine = '\xc4';
constexpr char kSquare = '\xfe';
constexpr const char* kWelcome = "   W E L C O M E   T O   T H E   H E A R T W Y N D E R   v2.2  ";
constexpr const char* kBroughtBy = "Brought To You By Another Fine BBS";

// The narrowing lines under the panel: leading blanks and length of each.
constexpr int kNarrowing[4][2] = {{2, 76}, {5, 70}, {8, 64}, {13, 54}};

// The rule and the panel's edges are exactly 80 columns (3 + 1 + 71 + 1 + 4 for an edge) and carry
// no line ending, so the layout counts on the screen wrapping after them; the shorter lines bring
// their own.
std::string plainBanner(const DoorContext& d, const std::string& date, const std::string& time)
{
    const std::string panelEdge = rep(3, kLine) + " " + rep(71, kSquare) + " " + rep(4, kLine);
    std::string s = "Logged on: " + date + " at " + time + "\r\n";
    s += rep(80, kLine);
    s += panelEdge;
    s += rep(3, kLine) + " " + kSquare + HEARTS + kWelcome + "  " + HEARTS + kSquare + " " + rep(4, kLine);
    s += panelEdge;
    // Each pair is centred in 80 columns: 5 blanks and 70 line characters leave 5 over.
    for (const auto& n : kNarrowing) s += rep(n[0], ' ') + rep(n[1], kLine) + "\r\n";
    s += std::string(23, ' ') + kBroughtBy + "\r\n";
    s += "\r\n";
    s += bbsNameLine(d.kit.config.bbsName) + "\r\n";
    s += "\r\n";
    return s;
}

std::string ansiBanner(const DoorContext& d, const std::string& date, const std::string& time)
{
    using namespace colour;
    const std::string red = colour::red;
    const std::string leftEnd = red + rep(3, kLine) + reset + " ";
    // The reset comes before the blank so that the panel's background, set by the 47 in row 4,
    // ends at its edge.
    const std::string rightEnd = std::string(reset) + " " + red + rep(4, kLine);
    std::string s;
    s += at(1, 1) + cyan + "Logged on: " + brightBlue + date + cyan + " at " + brightBlue + time;
    s += at(2, 1) + red + rep(80, kLine);
    s += at(3, 1) + leftEnd + colour::panel + rep(71, '\xdc') + rightEnd;
    s += at(4, 1) + leftEnd + colour::panel + '\xdd' + "\x1b[1;31;47m" + HEARTS + "   " + "\x1b[1;32;47mW E L C O M E   " +
         "\x1b[1;34;47mT O   " + "\x1b[1;33;47mT H E   " + "\x1b[1;31;47mH " +
         "\x1b[1;35;47mE A R T W Y N D E R   " + "\x1b[1;37;47mv" + "\x1b[0;32;47m2.2  " + "  " +
         "\x1b[1;31;47m" + HEARTS + colour::panel + '\xde' + rightEnd;
    s += at(5, 1) + leftEnd + colour::panel + rep(71, '\xdf') + rightEnd;
    int row = 6;
    // Screen columns count from 1, so 2 leading blanks mean column 3. The four lines fill rows 6
    // to 9, just above the text on row 10.
    for (const auto& n : kNarrowing) s += at(row++, n[0] + 1) + red + rep(n[1], kLine);
    s += at(10, 24) + brightYellow + kBroughtBy;
    s += at(12, 1) + brightCyan + bbsNameLine(d.kit.config.bbsName);
    s += at(14, 1) + reset;
    return s;
}

}  // namespace

std::string bbsNameLine(const std::string& bbsName)
{
    // The cut comes first: sizes are unsigned, and with a longer name 40 - name.size() would wrap
    // to a huge count.
    const std::string name = bbsName.substr(0, 40);
    // An odd blank goes to the left: a 35-character name leaves 5, so 3 stand before it and 2
    // after.
    const std::size_t before = (40 - name.size() + 1) / 2;
    return std::string(20 + before, ' ') + name + std::string(40 - before - name.size(), ' ');
}

void LOGONBANNER(DoorContext& d)
{
    DoorKit& k = d.kit;
    CLRSCR(k);
    // One clock reading serves both texts, so the date and the time agree even when midnight
    // passes.
    const LocalTime now = k.os.clock.now();
    const std::string date = formatDate(now), time = formatHoursMinutes(now);
    PUTSTR(k, k.session.graphics == 1 ? ansiBanner(d, date, time) : plainBanner(d, date, time), 0, 0);
}

void countTheCall(DoorContext& d)
{
    // What a stopped program left unfinished in the directory is done or cleared first.
    // Then the call count is the call's first write: a member file the door cannot write is
    // found before it, not after the call was counted and the member's log-on written.
    if (const auto said = removeUnfinishedWork(d.kit.os.files)) tellSysop(d.kit, *said);
    requireMemberFilesWritable(d.kit.os.files);
    RecordFile usersDat(d.kit.os.files, kUsersDatName, kUsersDatLength);
    settleMemberHeaders(usersDat);
    const UsersHeader h = countCall(usersDat, formatDate(d.kit.os.clock.now()));
    d.highestRec = static_cast<int>(h.highestRec);
    d.totalCallsText = std::to_string(h.totalCalls);
    d.memberCountText = std::to_string(h.memberCount);
}

void showCountLine(DoorContext& d)
{
    using namespace colour;
    DoorKit& k = d.kit;
    // Leaves the colour at bright white, so a colour is set again before the text that follows it.
    auto decoration = [&] {
        PUTANSI(k, brightWhite);
        PUTSTR(k, "<");
        PUTANSI(k, brightRed);
        PUTSTR(k, HEARTS);
        PUTANSI(k, brightWhite);
        PUTSTR(k, ">");
    };
    NEWLINES(k, 2);
    decoration();
    PUTANSI(k, brightBlue);
    PUTSTR(k, " " + d.memberCountText);
    PUTANSI(k, cyan);
    PUTSTR(k, " " + k.config.memberWord + " in the data base! ");
    decoration();
    PUTANSI(k, cyan);
    PUTSTR(k, " You are caller number ");
    PUTANSI(k, brightBlue);
    PUTSTR(k, d.totalCallsText);
    PUTANSI(k, cyan);
    PUTSTR(k, ".", 0, 1);
    NEWLINES(k, 1);
}

}  // namespace hw
