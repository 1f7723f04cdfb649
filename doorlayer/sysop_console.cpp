#include "doorlayer/sysop_console.h"

#include <algorithm>
#include <string>

#include "doorlayer/colours.h"
#include "doorlayer/door_kit.h"
#include "doorlayer/input.h"
#include "doorlayer/leave.h"
#include "doorlayer/local_screen.h"
#include "doorlayer/output.h"
#include "doorlayer/time_limit.h"
#include "doorlayer/utilities.h"
#include "platform/directories.h"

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

void DOSSHELL(DoorKit& k)
{
    if (k.os.console.headless()) return;
    DoorSession& s = k.session;
    // A shell from within a chat is chat time already: the chat's own credit covers it,
    // and a second mark would count the shell's minutes twice.
    const bool credit = s.chatActive == 0;
    if (credit) TIMCRED(k, 1);
    PUTSTR(k, "\r\n\r\n" + s.sysopName + " Has Exited To Dos, Please Wait ...", 1, 1);

    const std::string directory = GETDIR();
    k.os.console.suspend();
    k.os.processes.runShell();
    k.os.console.resume();
    SETDIR(directory);

    VideoMemory& v = k.os.console.video();
    v.fill(1, 1, kScreenRows, kScreenCols, Cell{' ', 0x07});
    v.setCursor(1, 1);
    STATUS(k, 0);
    s.lastActivity = GETTIME(k);
    if (credit) TIMCRED(k, 0);
    PUTSTR(k, "\r\nI'm Back!", 1, 1);
}

void TWIT(DoorKit& k)
{
    PUTANSI(k, colour::brightRed);
    PUTSTR(k, "\r\n\r\nReturning You To The BBS", 1, 1);
    WAIT(k, 2);
    LEAVE(k);
}

namespace {

constexpr int kBackspace = 8, kDel = 127, kCr = 13, kEsc = 27, kCtrlX = 24, kCtrlK = 11;
constexpr int kAnswerPage = 256 + scan::CtrlF10;

// The chat's idle wait when neither side typed: short enough that a key shows at once
// where the platform cannot wake on it.
constexpr int kChatIdleMs = 100;

bool chatCharacter(int code) { return (code >= 32 && code <= 255) || code == kBackspace || code == kCr; }

void clearWord(SysopConsoleState& c)
{
    c.wordBuffer.assign(kChatWordBufferSize, ' ');
}

}  // namespace

void DOCHAT(DoorKit& k)
{
    DoorSession& s = k.session;
    SysopConsoleState& c = k.sysop;
    const int moreWas = s.moreEnabled;
    s.moreEnabled = 0;
    clearWord(c);
    s.chatActive = 1;
    c.linePosition = 0;
    c.wordIndex = 0;
    TIMCRED(k, 1);

    PUTANSI(k, colour::brightCyan);
    PUTSTR(k, "\r\n\r\nHi, This is " + s.sysopName + "\r\n", 1, 1);

    int last = 0;
    do {
        bool typed = false;
        if (k.os.console.peekKey()) {
            typed = true;
            PUTANSI(k, colour::brightGreen);
            while (k.os.console.peekKey()) {
                last = GETKEY(k);
                if (last == kEsc || last == kCtrlX) break;
                if (chatCharacter(last)) CHATCHAR(k, last);
            }
        }
        if (!s.localMode && !COMEMPTY(k)) {
            typed = true;
            PUTANSI(k, colour::brightWhite);
            while (!s.localMode && !COMEMPTY(k)) {
                last = COMREAD(k);
                if (chatCharacter(last)) CHATCHAR(k, last);
            }
        }
        if (!typed) k.os.idle(kChatIdleMs);
    } while (last != kEsc && last != kCtrlX);

    s.chatActive = 0;
    s.lastActivity = GETTIME(k);
    TIMCRED(k, 0);
    PUTANSI(k, colour::brightYellow);
    s.moreEnabled = moreWas;
}

void CHATCHAR(DoorKit& k, int code)
{
    SysopConsoleState& c = k.sysop;
    if (code == ' ') {
        clearWord(c);
        c.wordIndex = 1;
        if (c.linePosition >= kChatWrapColumn) {
            code = kCr;
            c.linePosition = 0;
        }
    } else if (code != kBackspace && code != kDel && c.wordIndex != 0) {
        if (static_cast<std::size_t>(c.wordIndex) < kChatWordBufferSize)
            c.wordBuffer[static_cast<std::size_t>(c.wordIndex)] = static_cast<char>(code);
        ++c.wordIndex;
    }

    if (code == kBackspace || code == kDel) {
        if (c.linePosition > 0) {
            BACKSPACE(k, 1);
            --c.linePosition;
            if (c.wordIndex > 0) --c.wordIndex;
        }
    } else if (c.linePosition >= kChatWrapColumn) {
        WRAPWORD(k, code);
    } else {
        const char ch = static_cast<char>(code);
        PUTRAW(k, std::string_view(&ch, 1));
        ++c.linePosition;
    }

    if (code == kCr) {
        PUTRAW(k, "\n");
        c.linePosition = 0;
        c.wordIndex = 0;
        MORECHECK(k);
    }
}

void WRAPWORD(DoorKit& k, int code)
{
    SysopConsoleState& c = k.sysop;
    if (c.wordIndex > 1) {
        // Buffer places 1 .. wordIndex - 1 hold the characters since the blank, the
        // last of them the one that did not fit and is not on the screen yet.
        const std::size_t length =
            std::min(static_cast<std::size_t>(c.wordIndex - 1), kChatWordBufferSize - 1);
        const std::string word = c.wordBuffer.substr(1, length);
        BACKSPACE(k, static_cast<int>(length));  // the word's shown part and the blank
        PUTRAW(k, "\r\n");
        ++k.session.lineCount;
        PUTRAW(k, word);
        c.linePosition = static_cast<int>(length);
    } else {
        const char ch = static_cast<char>(code);
        PUTRAW(k, "\r\n");
        PUTRAW(k, std::string_view(&ch, 1));
        c.linePosition = 1;
    }
    c.wordIndex = 0;
    clearWord(c);
}

namespace {

constexpr int kPageRounds = 30;
constexpr int kPageTonePairs = 15;
constexpr int kToneLowHz = 523, kToneHighHz = 659;
constexpr int kClockTickMs = 55;  // one tick of the PC's clock

}  // namespace

void SYSPAGE(DoorKit& k)
{
    DoorSession& s = k.session;
    const bool ansi = s.graphics == 1;
    NEWLINES(k, 1);
    // The sysop's own line, on the local screen only.
    if (ansi) putLocal(k, colour::brightWhite);
    putLocal(k, s.sysopName);
    putLocal(k, ansi ? "\x1b[1;33;40m, Press [\x1b[31mCtrl F10\x1b[33m] To Answer Page" : ", Press [Ctrl F10] To Answer Page");
    putLocal(k, "\r\n");

    PUTANSI(k, colour::brightGreen);
    PUTSTR(k, "\r\n\r\nPage Ends In 30 Seconds.  [CTRL K] To Abort", 0, 1);
    PUTANSI(k, colour::brightYellow);
    PUTSTR(k, "Paging Sysop .", 0, 0);

    for (int round = 1; round <= kPageRounds; ++round) {
        const int key = GETKEY(k);
        if (key == kCtrlK) {
            NEWLINES(k, 2);
            return;
        }
        if (key == kAnswerPage) {
            NEWLINES(k, 1);
            DOCHAT(k);
            NEWLINES(k, 2);
            return;
        }
        if (!s.localMode) {
            COMSEND(k, '.');
            COMSEND(k, 7);
        }
        if (s.pageBell == 1 && round % 2 == 0) {
            for (int i = 0; i < kPageTonePairs; ++i) {
                k.os.speaker.tone(kToneLowHz, kClockTickMs);
                k.os.speaker.tone(kToneHighHz, kClockTickMs);
            }
        } else {
            WAIT(k, 1);
        }
        putLocal(k, ".");
    }

    NEWLINES(k, 2);
    PUTANSI(k, colour::brightGreen);
    PUTSTR(k, s.sysopName + " is not in at the moment.", 0, 1);
    PUTANSI(k, colour::brightYellow);
    NEWLINES(k, 1);
    if (s.callerExpert != 1) PRESSKEY(k);
}

std::string GETDRIVE() { return "C:"; }

std::string GETDIR() { return currentDirectory(); }

void SETDIR(std::string_view path)
{
    if (path.empty()) return;
    // Nothing to report when it fails: the door goes on in the directory it is in, as
    // it did when DOS refused.
    changeDirectory(path);
}

void NOBREAK(DoorKit&) {}

}  // namespace hw
