// The previous generation's files written out byte by byte, the current files a
// conversion must give for them written out the same way, and a conversion run on a
// console and clock of the test's own.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "convert/run_convert.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "tests/datafiles/test_records.h"

namespace hw::test {

// ---- the previous generation: USERS.DAT of 185-byte records, the mail of 101-byte ones

// Record 1: six text-number and date fields (40 bytes), then bytes no program read.
inline std::string oldUsersHeader(const std::string& nextFree, const std::string& highest)
{
    const std::string fields =
        pad(nextFree, 6) + pad(" 1234", 6) + pad(" 2", 6) + pad(" 0", 6) + "12-20-2026" + pad(highest, 6);
    return fields + std::string(145, 'x');
}

struct OldMember {
    std::string name, doorName, city, password, lastDate, lastTime, answers, readCount;

    std::string bytes() const
    {
        return pad(name, 32) + pad(doorName, 18) + pad(city, 30) + pad(password, 12) + pad(lastDate, 10) +
               pad(lastTime, 5) + pad(answers, 75) + pad(readCount, 3);
    }
};

// Record 1 of MSGS.DAT or MSGS.IDX: the next free record as text, the rest unused.
inline std::string oldMailHeader(const std::string& nextFree) { return pad(nextFree, 5) + std::string(96, ' '); }

inline std::string oldLine(const std::string& continuation, const std::string& text)
{
    return pad(continuation, 5) + pad(text, 96);
}

struct OldMessage {
    std::string firstLine, from, to, date, time, subject;

    std::string bytes() const
    {
        return pad(firstLine, 5) + pad(from, 18) + pad(to, 18) + pad(date, 10) + pad(time, 5) + pad(subject, 45);
    }
};

// ---- the current layouts

inline std::string le16(int v)
{
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}

inline std::string single(float f)
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    std::string s;
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
    return s;
}

inline std::string currentUsersHeader(const std::string& oldHeader) { return oldHeader.substr(0, 40) + zeros(727); }

inline std::string currentMember(const OldMember& m)
{
    return pad(m.name, 32) + pad(m.city, 30) + pad(m.password, 12) + pad(m.lastDate, 10) + pad(m.lastTime, 5) +
           pad(m.answers, 75) + pad(m.readCount, 3) + std::string(600, '.');
}

inline std::string indexHeader(int highest) { return le16(highest) + zeros(34); }
inline std::string indexRecord(const std::string& name, int n) { return zeros(2) + pad(name, 32) + le16(n); }
inline std::string matchHeader(const std::string& last) { return pad(last, 6) + zeros(251); }
inline std::string matchRecord(const std::string& name)
{
    std::string r = pad(name, 32);
    for (int i = 0; i < 75; ++i) r += "...";
    return r;
}
inline std::string linesHeader(float nextFree) { return single(nextFree) + zeros(100); }
inline std::string lineRecord(float nextFree, float continuation, const std::string& text)
{
    return single(nextFree) + single(continuation) + pad(text, 96);
}
inline std::string messagesHeader(float nextFree) { return single(nextFree) + zeros(132); }
inline std::string messageRecord(float firstLine, const std::string& from, const std::string& to,
                                 const OldMessage& old, float state)
{
    return zeros(4) + single(firstLine) + pad(from, 32) + pad(to, 32) + pad(old.date, 10) + pad(old.time, 5) +
           pad(old.subject, 45) + single(state);
}

inline const std::string kAsterisks(32, '*');

// ---- the club most tests convert

// JOHN SMITH (record 2), a deleted member (3) and MARY ANN JONES, whose door name has a
// dash of its own (4); a two-line message from John to Mary, one from the deleted member
// to John, one of Mary's whose recipient is gone ("***").
struct OldClubFiles {
    std::string usersHeader = oldUsersHeader(" 5", " 4");
    std::vector<OldMember> members{
        {"JOHN SMITH", "JOHNNY", "Springfield", "SECRET", "12-20-2026", "21:07", std::string(75, 'A'), " 3"},
        {"*DELETED*", "OLDIE", "Nowhere", "GONE", "01-02-1993", "08:00", std::string(75, 'B'), " 0"},
        {"MARY ANN JONES", "MARY-ANN", "Shelbyville", "ROSES", "12-19-2026", "10:30", std::string(75, 'C'),
         "0"},
    };
    std::string linesHeader = oldMailHeader(" 6");
    std::vector<std::string> lines{
        oldLine("99999", "Hello Mary,"),
        oldLine(" 0", "see you soon."),
        oldLine(" 0", "Old words from a gone member."),
        oldLine(" 0", "A message nobody gets."),
    };
    std::string messagesHeader = oldMailHeader(" 5");
    std::vector<OldMessage> messages{
        {" 2", "JOHNNY-2", "MARY-ANN-4", "12-20-2026", "21:08", "Coffee?"},
        {" 4", "OLDIE-3", "JOHNNY-2", "01-03-1993", "09:15", "Hi"},
        {" 5", "MARY-ANN-4", "***", "12-19-2026", "10:45", "Gone"},
    };

    std::string usersDat() const
    {
        std::string f = usersHeader;
        for (const OldMember& m : members) f += m.bytes();
        return f;
    }
    std::string msgsDat() const
    {
        std::string f = linesHeader;
        for (const std::string& l : lines) f += l;
        return f;
    }
    std::string msgsIdx() const
    {
        std::string f = messagesHeader;
        for (const OldMessage& m : messages) f += m.bytes();
        return f;
    }
};

// The five files the club above converts to.
inline std::map<std::string, std::string> convertedClub(const OldClubFiles& old = {})
{
    std::map<std::string, std::string> files;
    std::string users = currentUsersHeader(old.usersHeader), index = indexHeader(4), match = matchHeader(" 4");
    int n = 2;
    for (const OldMember& m : old.members) {
        users += currentMember(m);
        index += indexRecord(m.name, n++);
        match += matchRecord(m.name);
    }
    files["USERS.DAT"] = users;
    files["USERS.IDX"] = index;
    files["MATCH.DAT"] = match;
    files["MSGS.DAT"] = linesHeader(6) + lineRecord(6, 99999, "Hello Mary,") + lineRecord(6, 0, "see you soon.") +
                        lineRecord(6, 0, "Old words from a gone member.") +
                        lineRecord(6, 0, "A message nobody gets.");
    files["MSGS.IDX"] = messagesHeader(5) + messageRecord(2, "JOHN SMITH", "MARY ANN JONES", old.messages[0], 1) +
                        messageRecord(4, kAsterisks, "JOHN SMITH", old.messages[1], 1) +
                        messageRecord(5, "MARY ANN JONES", kAsterisks, old.messages[2], 3);
    return files;
}

// ---- running a conversion

// A clock that moves a second every time it is read, so that the screen is brought up
// to date at every record, and that tells of each pause.
class StepClock final : public Clock {
public:
    LocalTime now() const override { return {2026, 12, 20, 21, 7, 0}; }
    std::int64_t millis() const override { return ms_ += step; }
    void sleepFor(int ms) override
    {
        pauses.push_back(ms);
        if (onPause) onPause();
    }
    int msToNextSecond() const override { return 1000; }

    std::vector<int> pauses;
    std::function<void()> onPause;
    std::int64_t step = 1000;  // milliseconds a read moves the clock on

private:
    mutable std::int64_t ms_ = 0;
};

// A console nobody watches that keeps every screen it was asked to show.
class RecordingConsole final : public Console {
public:
    std::optional<PcKey> peekKey() override { return std::nullopt; }
    PcKey readKey() override { return {}; }
    bool headless() const override { return true; }
    void refresh() override { screens.push_back(video()); }
    void bell() override { ++bells; }

    std::vector<VideoMemory> screens;
    int bells = 0;
};

class ConvertDir : public TempDir {
public:
    void putClub(const OldClubFiles& club = {}) const
    {
        put("USERS.DAT", club.usersDat());
        put("MSGS.DAT", club.msgsDat());
        put("MSGS.IDX", club.msgsIdx());
    }
    ConvertOutcome convert()
    {
        ConvertContext c{console, clock, files, path()};
        return runConvert(c);
    }
    std::string path() const { return std::filesystem::path(file("x")).parent_path().string(); }
    bool has(const std::string& name) const { return std::filesystem::exists(file(name)); }
    // Every file in the directory with its bytes.
    std::map<std::string, std::string> snapshot() const
    {
        std::map<std::string, std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(path()))
            files[e.path().filename().string()] = bytes(e.path().filename().string());
        return files;
    }

    RecordingConsole console;
    StepClock clock;
    FileLayer files;  // the converter's: its fault plan
};

}  // namespace hw::test
