/*
 * Gives local time and a millisecond count, from the system or from a simulated clock, and
 * converts between calendar dates and day counts. The real clock takes its count from a steady
 * source, so setting the system's date does not disturb it. The simulated clock works out its time
 * from a start time plus the milliseconds passed.
 */
#include "platform/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <time.h>
#include <thread>

namespace hw {

std::string formatDate(const LocalTime& t)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", t.month % 100, t.day % 100, t.year % 10000);
    return buf;
}

std::string formatHoursMinutes(const LocalTime& t)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d:%02d", t.hour % 100, t.minute % 100);
    return buf;
}

LocalTime RealClock::now() const
{
    // The same clock msToNextSecond() counts by: time() reads the coarse clock, which at
    // the wake-up a second's sleep ends in still shows the second before, so an idle door
    // would see each second a second late.
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    const std::time_t s = ts.tv_sec;
    std::tm tm{};
    localtime_r(&s, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::int64_t RealClock::millis() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int RealClock::msToNextSecond() const
{
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    // Part milliseconds are dropped, so the wait ends just after the change and not before it:
    // 250.4 ms into a second it is 750.
    return 1000 - static_cast<int>(ts.tv_nsec / 1'000'000);
}

void RealClock::sleepFor(int ms)
{
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::int64_t daysFromCivil(int y, int m, int d)
{
    // Years are counted from March, which puts the leap day last; January and February belong to
    // the year before.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Taking off 719468 makes 1970-01-01 day 0: it falls in year 1969 counted from March, era 4,
    // and 4 * 146097 + 135080 is 719468.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

LocalTime civilFromSeconds(std::int64_t seconds)
{
    std::int64_t days = seconds / 86400;
    std::int64_t rem = seconds % 86400;
    // Division rounds towards zero, so a time before 1970 is moved down a day: -1 becomes day -1
    // at 23:59:59.
    if (rem < 0) { rem += 86400; --days; }
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(days - era * 146097);
    // The last term keeps the era's final day, 146096, in year 399; without it the quotient would
    // be 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int y = static_cast<int>(yoe + era * 400 + (m <= 2));
    return {y, m, d, static_cast<int>(rem / 3600), static_cast<int>(rem / 60 % 60), static_cast<int>(rem % 60)};
}

VirtualClock::VirtualClock(LocalTime start) { set(start); }

void VirtualClock::set(LocalTime t)
{
    // Setting the date moves the wall clock only; the steady count keeps running.
    startSeconds_ = daysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second
                    - ms_ / 1000;
}

LocalTime VirtualClock::now() const
{
    // Whole seconds only, so the time changes just when the wait given by msToNextSecond() has
    // passed.
    return civilFromSeconds(startSeconds_ + ms_ / 1000);
}

}  // namespace hw
