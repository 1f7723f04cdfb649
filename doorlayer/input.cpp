#include "doorlayer/input.h"

#include <algorithm>
#include <limits>

#include "doorlayer/colours.h"
#include "doorlayer/door_kit.h"
#include "doorlayer/leave.h"
#include "doorlayer/output.h"
#include "doorlayer/quiet_wait.h"
#include "doorlayer/sysop_console.h"
#include "doorlayer/time_limit.h"
#include "doorlayer/utilities.h"

namespace hw {

namespace {

// A poll that finds nothing blocks on the input sources this long (or, when the call
// has gone quiet, until the call's clock has something to do): the loops keep their
// meaning and an idle call costs next to nothing. A key or a caller's byte ends the wait
// at once.
constexpr int kIdleMs = 100;

void idleAfterEmptyPoll(DoorKit& k)
{
    DoorKit::Polls& p = k.polls;
    const bool quiet = p.lastPollEmpty && p.activity == p.activityAtLastPoll;
    p.lastPollEmpty = true;
    p.activityAtLastPoll = p.activity;
    k.os.idle(quiet ? msToNextDue(k) : kIdleMs);
}

int foldCase(const DoorKit& k, int c)
{
    if (k.session.keepCase == 1 || k.session.chatActive == 1) return c;
    return (c >= 'a' && c <= 'z') ? c - 32 : c;
}

const char* kMorePromptAnsi =
    "\x1b[1;31;40mMORE - \x1b[33m[\x1b[31mY\x1b[33m]es, [\x1b[31mN\x1b[33m]o, [\x1b[31mC\x1b[33m]ontinous, "
    "[\x1b[31mR\x1b[33m]edisplay\x1b[0m ";
const char* kMorePromptPlain = "MORE - [Y]es, [N]o, [C]ontinous, [R]edisplay ";
const char* kPressKeyAnsi = "\x1b[1;33;40mPress [\x1b[31mAny Key\x1b[33m] To Continue\x1b[0m ";
const char* kPressKeyPlain = "Press [Any Key] To Continue ";

}  // namespace

int GETKEY(DoorKit& k)
{
    CLOCKTICK(k);
    TIMELEFT(k);
    // A poll that finds nothing idles; what comes in meanwhile is looked for once more
    // and returned now, not at the next poll. A key that ends a wait is timed by the
    // second it came in, as the screens' timers read lastClock: a wait may have begun
    // many seconds before.
    bool idled = false;
    for (;; idled = true) {
        if (!k.session.localMode && !COMEMPTY(k)) {
            k.polls.lastPollEmpty = false;
            if (idled) k.session.lastClock = GETTIME(k);
            const int b = COMREAD(k);
            return b <= 0 ? 0 : foldCase(k, b);
        }
        if (k.os.console.peekKey()) break;
        if (idled) return kNoKey;
        idleAfterEmptyPoll(k);
    }
    k.polls.lastPollEmpty = false;
    if (idled) k.session.lastClock = GETTIME(k);
    const int code = k.os.console.readKey().code();
    switch (code) {
    case 27: return 27;
    case 256 + scan::F5: DOSSHELL(k); return 13;
    case 256 + scan::F8: TWIT(k);
    case 256 + scan::F10:
        if (k.session.chatActive == 0) {
            DOCHAT(k);
            return 13;
        }
        return 0;
    case 256 + scan::CtrlF10: return code;
    case 256 + scan::Home: STATUS(k, 0); return kStatusSwitched;
    case 256 + scan::End: STATUS(k, 2); return kStatusSwitched;
    case 256 + scan::PgDn: STATUS(k, 4); return kStatusSwitched;
    case 256 + scan::Up: k.session.timeAdjust += 5; return 0;
    case 256 + scan::Down: k.session.timeAdjust -= 5; return 0;
    default:
        if (code >= 255) return 0;
        return foldCase(k, code);
    }
}

namespace {

// GETLINE's loop; returns how many characters the buffer's start holds as typed.
std::size_t readTypedLine(DoorKit& k, std::string& buffer)
{
    PUTANSI(k, colour::brightWhite);
    const std::size_t maximum = buffer.size();
    std::size_t count = 0;
    for (;;) {
        k.session.lastActivity = GETTIME(k);
        int key;
        for (;;) {
            key = GETKEY(k);
            if (key == kNoKey) {
                NORESPONSE(k);
            } else if (key == kStatusSwitched) {
                PUTANSI(k, colour::brightWhite);
            } else {
                break;
            }
        }
        if (key == 13) break;
        if (key == 8) {
            if (count > 0) {
                BACKSPACE(k, 1);
                --count;
                buffer[count] = ' ';
            }
        } else if (key >= 32 && key <= 126 && count < maximum) {
            int c = key;
            if (k.session.keepCase != 1 && c >= 'a' && c <= 'z') c -= 32;
            buffer[count] = static_cast<char>(c);
            PUTRAW(k, std::string_view(&buffer[count], 1));
            ++count;
        }
    }
    NEWLINES(k, 1);
    return count;
}

}  // namespace

void GETLINE(DoorKit& k, std::string& buffer)
{
    readTypedLine(k, buffer);
    buffer = TRIMSTR(buffer);
}

std::string getLineAsTyped(DoorKit& k, int maxLength)
{
    std::string buffer(static_cast<std::size_t>(maxLength < 0 ? 0 : maxLength), ' ');
    buffer.resize(readTypedLine(k, buffer));
    return buffer;
}

std::string GETLINE(DoorKit& k, int maxLength)
{
    std::string buffer(static_cast<std::size_t>(maxLength < 0 ? 0 : maxLength), ' ');
    GETLINE(k, buffer);
    return buffer;
}

void PRESSKEY(DoorKit& k)
{
    const bool ansi = k.session.graphics == 1;
    PUTSTR(k, ansi ? kPressKeyAnsi : kPressKeyPlain, 0, 0);
    k.session.lastActivity = GETTIME(k);
    for (;;) {
        NORESPONSE(k);
        const int key = GETKEY(k);
        if ((key >= 32 && key <= 126) || key == 13 || key == 11 || key == 24) break;
    }
    if (ansi) PUTANSI(k, "\x1b[28D\x1b[K");
    else BACKSPACE(k, 28);
    PUTANSI(k, colour::brightYellow);
}

void NORESPONSE(DoorKit& k)
{
    k.session.lastClock = GETTIME(k);
    if (k.session.lastClock - k.session.lastActivity <= kInactivitySeconds) {
        TIMELEFT(k);
        return;
    }
    PUTANSI(k, colour::brightRed);
    PUTSTR(k, "\r\n\r\nNo Response In 4 Minutes!", 1, 1);
    PUTANSI(k, colour::brightYellow);
    WAIT(k, 2);
    LEAVE(k, EndCause::NoResponse);
}

int lineEndsToPageEnd(const DoorKit& k)
{
    const DoorSession& s = k.session;
    // A page length of 0 runs continuously: no line end stops for a prompt.
    if (s.pageLength <= 0) return std::numeric_limits<int>::max();
    return std::max(1, s.pageLength - s.lineCount);
}

void MORECHECK(DoorKit& k, int lineEnds)
{
    // None of the line ends before the last reaches the page's end, and with no key
    // waiting their checks would only have counted them.
    k.session.lineCount += lineEnds - 1;
    MORECHECK(k);
}

void MORECHECK(DoorKit& k)
{
    DoorSession& s = k.session;
    ++s.lineCount;
    // A line end is an interrupt point: what the caller sends meanwhile is in the ring
    // for the checks below and for the display's abort keys.
    k.os.ports.interruptPoint();

    // The sysop's status and function keys act while output runs; other keys wait.
    if (auto key = k.os.console.peekKey(); key && key->ch == 0) {
        const int sc = key->scan;
        const bool sysopKey = sc == scan::Home || sc == scan::End || sc == scan::PgDn || sc == scan::PgUp ||
                              (sc >= scan::F1 && sc <= scan::F10);
        if (sysopKey) GETKEY(k);
    }

    if (s.lineCount < s.pageLength) return;
    s.lineCount = 0;
    if (s.pageLength == 0) s.continuous = 1;

    if (s.continuous == 1) {
        int last = -1;
        const bool localWaiting = k.os.console.peekKey().has_value();
        const bool remoteWaiting = !s.localMode && !COMEMPTY(k);
        if (localWaiting || remoteWaiting) {
            if (localWaiting) last = k.os.console.readKey().code();
            if (!s.localMode && !COMEMPTY(k)) last = COMREAD(k);
            if (last == 11 || last == 24) s.continuous = 0;
        }
        if (s.continuous == 1) return;
    }

    s.lastActivity = GETTIME(k);
    if (s.moreEnabled == 0) return;

    SHOWCURSOR(k, true);
    if (s.promptStyle == 2) {
        PRESSKEY(k);
        SHOWCURSOR(k, false);
        return;
    }
    const bool ansi = s.graphics == 1;
    PUTSTR(k, ansi ? kMorePromptAnsi : kMorePromptPlain, 0, 0);
    int key;
    for (;;) {
        NORESPONSE(k);
        key = GETKEY(k);
        if (key == 13 || key == 'Y' || key == 'N' || key == 'C' || key == 'R' || key == ' ') break;
    }
    if (ansi) PUTANSI(k, "\x1b[45D\x1b[K");
    else BACKSPACE(k, 45);
    PUTANSI(k, colour::brightYellow);
    if (key == 'N') {
        NEWLINES(k, 1);
        s.stopOutput = 1;
        s.continuous = 0;
    } else if (key == 'C') {
        s.continuous = 1;
    } else if (key == 'R') {
        s.redisplay = 1;
    }
    SHOWCURSOR(k, false);
}

}  // namespace hw
