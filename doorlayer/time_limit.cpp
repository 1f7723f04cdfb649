/*
 * Turns the local date and time into one count of seconds and reckons from it how many minutes the
 * caller has left. TIMCRED raises timeAdjust, which minutesLeftAt adds to the allowance, so
 * credited time cancels out. TIMELEFT stores the result, warns and ends the call.
 */
#include "doorlayer/time_limit.h"

#include "datafiles/text_number.h"
#include "doorlayer/colours.h"
#include "doorlayer/door_kit.h"
#include "doorlayer/leave.h"
#include "doorlayer/output.h"

namespace hw {

namespace {
const char* kExpired = "\r\n\r\nYour Time Has Expired!\r\n";
const char* kWarning = "\r\nYou Have Less Than 5 Minutes Left!\r\n\r\n";

constexpr bool leapYear(int y) { return y % 4 == 0; }  // as the door counts, 1980 to 2099
}  // namespace

std::int32_t secondsOf(const LocalTime& t)
{
    static constexpr int kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const int year = t.year;
    std::int64_t leapDays = 0;
    for (int y = 1980; y < year; ++y)
        if (leapYear(y)) ++leapDays;
    // A month outside 1 to 12 counts as January, which keeps the table index in range.
    const int month = (t.month >= 1 && t.month <= 12) ? t.month : 1;
    std::int64_t days = 365LL * (year - 1980) + leapDays + kDaysBeforeMonth[month - 1] +
                        ((leapYear(year) && month > 2) ? 1 : 0) + t.day - 1;
    const std::int64_t s = days * 86400 + t.hour * 3600 + t.minute * 60 + t.second + 315532800LL;
    return static_cast<std::int32_t>(s);
}

std::int32_t GETTIME(DoorKit& k) { return secondsOf(k.os.clock.now()); }

int minutesLeftAt(const DoorSession& s, std::int32_t at)
{
    // With 30 minutes remaining, an adjustment of 5 and 600 seconds gone, 25 are left.
    return static_cast<int>(roundHalfEven((s.minutesRemaining + s.timeAdjust) - (at - s.sessionStart) / 60.0));
}

int minutesLeftNow(DoorKit& k) { return minutesLeftAt(k.session, GETTIME(k)); }

void TIMELEFT(DoorKit& k)
{
    DoorSession& s = k.session;
    if (s.chatActive == 1) return;
    // Only a remote session moves from 0 to 1, and the warning moves it on to 2, so it isn't
    // repeated.
    if (!s.localMode && s.warnState == 0) s.warnState = 1;
    s.lastClock = GETTIME(k);
    s.minutesLeft = minutesLeftAt(s, s.lastClock);
    if (s.minutesLeft <= 0) {
        PUTANSI(k, colour::brightRed);
        PUTRAW(k, kExpired);
        PUTANSI(k, colour::brightYellow);
        LEAVE(k, EndCause::TimeUp);
    }
    if (s.minutesLeft <= 5 && s.warnState == 1) {
        s.warnState = 2;
        PUTRAW(k, kWarning);
    }
}

void TIMCRED(DoorKit& k, int mode)
{
    DoorSession& s = k.session;
    if (mode == 1) {
        s.creditMark = GETTIME(k);
        return;
    }
    // The credit must be in place before TIMELEFT runs, or the minutes just spent could end the
    // call.
    s.timeAdjust = static_cast<int>(roundHalfEven(s.timeAdjust + (GETTIME(k) - s.creditMark) / 60.0));
    TIMELEFT(k);
}

}  // namespace hw
