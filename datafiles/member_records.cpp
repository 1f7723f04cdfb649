#include "datafiles/member_records.h"

#include <algorithm>

#include "datafiles/fields.h"
#include "datafiles/text_number.h"

namespace hw {

namespace {

// USERS.DAT header
constexpr std::size_t kNextFreeAt = 0, kTotalCallsAt = 6, kMemberCountAt = 12, kReservedAt = 18,
                      kUpdatedAt = 24, kHighestRecAt = 34;
// MemberRecord
constexpr std::size_t kCityAt = 32, kPasswordAt = 62, kLastDateAt = 74, kLastTimeAt = 84, kAnswersAt = 89,
                      kReadCountAt = 164, kBioAt = 167;
// USERS.IDX
constexpr std::size_t kIdxNameAt = 2, kIdxRecNoAt = 34;
// MATCH.DAT
constexpr std::size_t kMatchAnswersAt = 32;
// USER.LOG
constexpr std::size_t kLogNameAt = 2, kLogCityAt = 34, kLogDateAt = 64, kLogTimeAt = 74;

constexpr auto kHeaderWidth = static_cast<std::size_t>(kHeaderNumberWidth);

// A header that was never written (a file just created empty reads as zero bytes) stands
// for the header of a new file. Taken as it reads, it would make record 0 the first new
// member's and record 1, the header itself, the first logged call.
bool neverWritten(std::string_view record)
{
    return std::all_of(record.begin(), record.end(), [](char c) { return c == '\0'; });
}

long headerNumber(std::string_view record, std::size_t offset)
{
    return readTextNumber(record.substr(offset, kHeaderWidth));
}

void setHeaderNumber(std::string& record, std::size_t offset, long value)
{
    setText(record, offset, kHeaderWidth, textNumber(value, kHeaderNumberWidth));
}

std::string recordBytes(const std::string& bytes, int length)
{
    return fixedRecord(bytes, static_cast<std::size_t>(length));
}

}  // namespace

UsersHeader UsersHeader::decode(std::string_view record)
{
    UsersHeader h;
    h.bytes = fixedRecord(record, kUsersDatLength);
    if (neverWritten(h.bytes)) return h;
    h.nextFree = headerNumber(h.bytes, kNextFreeAt);
    h.totalCalls = headerNumber(h.bytes, kTotalCallsAt);
    h.memberCount = headerNumber(h.bytes, kMemberCountAt);
    h.reserved = getText(h.bytes, kReservedAt, kHeaderWidth);
    h.updated = getText(h.bytes, kUpdatedAt, kDateWidth);
    h.highestRec = headerNumber(h.bytes, kHighestRecAt);
    return h;
}

std::string UsersHeader::encode() const
{
    std::string r = recordBytes(bytes, kUsersDatLength);
    setHeaderNumber(r, kNextFreeAt, nextFree);
    setHeaderNumber(r, kTotalCallsAt, totalCalls);
    setHeaderNumber(r, kMemberCountAt, memberCount);
    setText(r, kReservedAt, kHeaderWidth, reserved);
    setText(r, kUpdatedAt, kDateWidth, updated);
    setHeaderNumber(r, kHighestRecAt, highestRec);
    return r;
}

std::string_view memberAnswersField(std::string_view usersDatRecord)
{
    return usersDatRecord.substr(std::min(kAnswersAt, usersDatRecord.size()), kAnswerCount);
}

std::string_view indexNameField(std::string_view usersIdxRecord)
{
    return usersIdxRecord.substr(std::min(kIdxNameAt, usersIdxRecord.size()), kNameWidth);
}

MemberRecord MemberRecord::decode(std::string_view record)
{
    MemberRecord m;
    m.bytes = fixedRecord(record, kUsersDatLength);
    m.name = getText(m.bytes, 0, kNameWidth);
    m.city = getText(m.bytes, kCityAt, kCityWidth);
    m.password = getText(m.bytes, kPasswordAt, kPasswordWidth);
    m.lastDate = getText(m.bytes, kLastDateAt, kDateWidth);
    m.lastTime = getText(m.bytes, kLastTimeAt, kTimeWidth);
    m.answers = m.bytes.substr(kAnswersAt, kAnswerCount);
    m.readCount = getText(m.bytes, kReadCountAt, kReadCountWidth);
    for (std::size_t i = 0; i < kBioLineCount; ++i) m.bio[i] = getText(m.bytes, kBioAt + i * kBioLineWidth, kBioLineWidth);
    return m;
}

std::string MemberRecord::encode() const
{
    std::string r = recordBytes(bytes, kUsersDatLength);
    setText(r, 0, kNameWidth, name);
    setText(r, kCityAt, kCityWidth, city);
    setText(r, kPasswordAt, kPasswordWidth, password);
    setText(r, kLastDateAt, kDateWidth, lastDate);
    setText(r, kLastTimeAt, kTimeWidth, lastTime);
    setText(r, kAnswersAt, kAnswerCount, answers);
    setText(r, kReadCountAt, kReadCountWidth, readCount);
    for (std::size_t i = 0; i < kBioLineCount; ++i) setText(r, kBioAt + i * kBioLineWidth, kBioLineWidth, bio[i]);
    return r;
}

NameIndexRecord NameIndexRecord::decode(std::string_view record, long number)
{
    NameIndexRecord n;
    n.header = number == 1;
    n.bytes = fixedRecord(record, kUsersIdxLength);
    if (n.header && neverWritten(n.bytes)) return n;
    n.highest = getInt16(n.bytes, 0);
    n.name = getText(n.bytes, kIdxNameAt, kNameWidth);
    n.recNo = getInt16(n.bytes, kIdxRecNoAt);
    return n;
}

std::string NameIndexRecord::encode() const
{
    std::string r = recordBytes(bytes, kUsersIdxLength);
    if (header) {
        setInt16(r, 0, highest);
    } else {
        setText(r, kIdxNameAt, kNameWidth, name);
        setInt16(r, kIdxRecNoAt, recNo);
    }
    return r;
}

MatchRecord MatchRecord::decode(std::string_view record, long number)
{
    MatchRecord m;
    m.header = number == 1;
    m.bytes = fixedRecord(record, kMatchDatLength);
    if (m.header) {
        if (!neverWritten(m.bytes)) m.last = headerNumber(m.bytes, 0);
        return m;
    }
    m.name = getText(m.bytes, 0, kNameWidth);
    for (std::size_t i = 0; i < kAnswerCount; ++i)
        m.answers[i] = getText(m.bytes, kMatchAnswersAt + i * kMatchAnswerWidth, kMatchAnswerWidth);
    return m;
}

std::string MatchRecord::encode() const
{
    std::string r = recordBytes(bytes, kMatchDatLength);
    if (header) {
        setHeaderNumber(r, 0, last);
        return r;
    }
    setText(r, 0, kNameWidth, name);
    for (std::size_t i = 0; i < kAnswerCount; ++i)
        setText(r, kMatchAnswersAt + i * kMatchAnswerWidth, kMatchAnswerWidth, answers[i]);
    return r;
}

CallerLogRecord CallerLogRecord::decode(std::string_view record, long number)
{
    CallerLogRecord c;
    c.header = number == 1;
    c.bytes = fixedRecord(record, kUserLogLength);
    if (c.header && neverWritten(c.bytes)) return c;
    c.last = getInt16(c.bytes, 0);
    c.name = getText(c.bytes, kLogNameAt, kNameWidth);
    c.city = getText(c.bytes, kLogCityAt, kCityWidth);
    c.date = getText(c.bytes, kLogDateAt, kDateWidth);
    c.time = getText(c.bytes, kLogTimeAt, kTimeWidth);
    return c;
}

std::string CallerLogRecord::encode() const
{
    std::string r = recordBytes(bytes, kUserLogLength);
    if (header) {
        setInt16(r, 0, last);
        return r;
    }
    setText(r, kLogNameAt, kNameWidth, name);
    setText(r, kLogCityAt, kCityWidth, city);
    setText(r, kLogDateAt, kDateWidth, date);
    setText(r, kLogTimeAt, kTimeWidth, time);
    return r;
}

}  // namespace hw
