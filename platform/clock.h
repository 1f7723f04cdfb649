// Whole-second local time, as the PC's date and time of day gave it, plus a
// millisecond count for the short waits (tones, key timeouts).
#pragma once

#include <cstdint>
#include <string>

namespace hw {

struct LocalTime {
    int year = 1980;
    int month = 1;   // 1..12
    int day = 1;     // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// "07-04-1993": two-digit month and day, four-digit year.
std::string formatDate(const LocalTime& t);
// "21:07": the hours and minutes of the 24-hour clock.
std::string formatHoursMinutes(const LocalTime& t);

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalTime now() const = 0;
    // Milliseconds on a steady count; only differences mean anything.
    virtual std::int64_t millis() const = 0;
    // Let the given time pass. A real clock sleeps, a virtual one jumps.
    virtual void sleepFor(int ms) = 0;
    // Milliseconds until the seconds of now() next change (1 to 1000): a sleep of that
    // long ends in the next second of now().
    virtual int msToNextSecond() const = 0;
};

class RealClock final : public Clock {
public:
    LocalTime now() const override;
    std::int64_t millis() const override;
    void sleepFor(int ms) override;
    int msToNextSecond() const override;
};

// A clock for tests: it only moves when told to or when the program waits, so a
// four-minute timeout passes in microseconds.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(LocalTime start = {2026, 12, 20, 21, 7, 0});
    LocalTime now() const override;
    std::int64_t millis() const override { return ms_; }
    void sleepFor(int ms) override { advance(ms); }
    int msToNextSecond() const override { return static_cast<int>(1000 - ms_ % 1000); }
    void advance(std::int64_t ms) { ms_ += ms < 0 ? 0 : ms; }
    void set(LocalTime t);

private:
    std::int64_t startSeconds_;  // civil seconds of the start time
    std::int64_t ms_ = 0;        // milliseconds since the start
};

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t daysFromCivil(int year, int month, int day);
LocalTime civilFromSeconds(std::int64_t seconds);

}  // namespace hw
