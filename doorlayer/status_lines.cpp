// The two status lines on rows 24 and 25 and their clock.
#include "doorlayer/sysop_console.h"

#include <string>

#include "doorlayer/door_kit.h"
#include "doorlayer/local_screen.h"
#include "doorlayer/time_limit.h"

namespace hw {

namespace {

constexpr std::uint8_t kStatusAttr = 0x70;  // black on light grey

std::string padLeft(std::string s, std::size_t width)
{
    if (s.size() < width) s.insert(0, width - s.size(), ' ');
    return s;
}

std::string padRight(std::string s, std::size_t width)
{
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

std::string number(long v) { return (v >= 0 ? " " : "") + std::to_string(v); }

// What the door found of the call goes at the right end of a row, where it fits after
// a blank; where it does not, the row stays as it always was.
void addAtRowEnd(std::string& row, const std::string& text)
{
    if (text.empty() || row.size() + 1 + text.size() > static_cast<std::size_t>(kScreenCols)) return;
    row.append(kScreenCols - row.size() - text.size(), ' ');
    row += text;
}

void writeRow(VideoMemory& v, int row, const std::string& text)
{
    v.setCursor(row, 1);
    BIOSWRITE(v, text);
}

std::string nowHoursMinutes(DoorKit& k) { return formatHoursMinutes(k.os.clock.now()); }

}  // namespace

void STATUS(DoorKit& k, int page)
{
    VideoMemory& v = k.os.console.video();
    const int row = v.cursorRow(), col = v.cursorCol();
    const DoorSession& s = k.session;
    const std::string now = nowHoursMinutes(k);
    v.fill(24, 1, 25, kScreenCols, Cell{' ', kStatusAttr});

    std::string top, bottom;
    if (page == 2) {
        top = "            [F5] = Dos Shell        [F8] = Twit            [F10] = Chat";
        bottom = "          [Home] = User Info      [CF10] = Answer Page      [\x18\x19] = Time";
    } else if (page == 4) {
        top = " " + padRight(s.callingFrom, 29) + "   Home : " + s.homePhone + "   Bus : " + s.busPhone;
        bottom = " Pwrd : " + padRight(std::string(s.bbsPassword.size(), '*'), 12) + "     Subscription : " +
                 s.expires + "       Page :" + number(s.pageLength);
        // The drop file read, and the caller's line and character set.
        const FittedLine& found = k.os.ports.fitted();
        addAtRowEnd(top, s.dropFile);
        if (!s.localMode && !found.lineWord.empty()) addAtRowEnd(bottom, found.lineWord + " " + found.charsetWord);
    } else {
        page = 0;
        // Nine blanks before the start time keep the clock in column 75.
        top = padLeft(std::to_string(s.node), 2) + " (" +
              (s.localMode ? std::string("Local") : padLeft(std::to_string(s.baudRate), 5)) + ") " +
              padRight(s.userName, 30) + "\xfe\xfe Heartwynder \xfe\xfe" + std::string(9, ' ') + s.timeOn + "  " +
              now;
        bottom = " " + s.lastCallDate + "  TO =" + number(s.timesOn) + "    Level =" + number(s.securityLevel) +
                 "    U =" + number(s.uploads) + "    D =" + number(s.downloads) + "      [End]=Keys";
    }
    writeRow(v, 24, top);
    writeRow(v, 25, bottom);
    k.sysop.page = page;
    k.sysop.clockOn = page == 0 ? 1 : 0;
    v.setCursor(row, col);
}

void CLOCKTICK(DoorKit& k)
{
    const std::int32_t now = GETTIME(k);
    if (!k.sysop.clockStarted) {
        k.sysop.clockStarted = true;
        k.sysop.clockMark = now;
        return;
    }
    if (k.sysop.clockOn != 1 || now - k.sysop.clockMark < 60) return;
    k.sysop.clockMark = now;
    VideoMemory& v = k.os.console.video();
    const int row = v.cursorRow(), col = v.cursorCol();
    v.setCursor(24, kClockColumn);
    BIOSWRITE(v, nowHoursMinutes(k));
    v.setCursor(row, col);
}

}  // namespace hw
