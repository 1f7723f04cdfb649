#include "datafiles/mail_records.h"

#include <cmath>

#include "datafiles/fields.h"

namespace hw {

namespace {

// MSGS.IDX
constexpr std::size_t kFirstLineAt = 4, kFromAt = 8, kToAt = 40, kDateAt = 72, kTimeAt = 82, kSubjectAt = 87,
                      kStateAt = 132;
// MSGS.DAT
constexpr std::size_t kContinuationAt = 4, kTextAt = 8;

constexpr std::size_t kNameWidth = 32, kDateWidth = 10, kTimeWidth = 5;

}  // namespace

MessageIndexRecord MessageIndexRecord::decode(std::string_view record, long number)
{
    MessageIndexRecord m;
    m.header = number == 1;
    m.bytes = fixedRecord(record, kMsgsIdxLength);
    m.nextFree = getSingle(m.bytes, 0);
    if (m.header) return m;
    m.firstLine = getSingle(m.bytes, kFirstLineAt);
    m.from = getText(m.bytes, kFromAt, kNameWidth);
    m.to = getText(m.bytes, kToAt, kNameWidth);
    m.date = getText(m.bytes, kDateAt, kDateWidth);
    m.time = getText(m.bytes, kTimeAt, kTimeWidth);
    m.subject = getText(m.bytes, kSubjectAt, kSubjectWidth);
    m.state = getSingle(m.bytes, kStateAt);
    return m;
}

std::string MessageIndexRecord::encode() const
{
    std::string r = fixedRecord(bytes, kMsgsIdxLength);
    if (header) {
        setSingle(r, 0, nextFree);
        return r;
    }
    setSingle(r, kFirstLineAt, firstLine);
    setText(r, kFromAt, kNameWidth, from);
    setText(r, kToAt, kNameWidth, to);
    setText(r, kDateAt, kDateWidth, date);
    setText(r, kTimeAt, kTimeWidth, time);
    setText(r, kSubjectAt, kSubjectWidth, subject);
    setSingle(r, kStateAt, state);
    return r;
}

MessageLineRecord MessageLineRecord::decode(std::string_view record, long number)
{
    MessageLineRecord l;
    l.header = number == 1;
    l.bytes = fixedRecord(record, kMsgsDatLength);
    l.nextFree = getSingle(l.bytes, 0);
    if (l.header) return l;
    l.continuation = getSingle(l.bytes, kContinuationAt);
    l.text = getText(l.bytes, kTextAt, kMessageTextWidth);
    return l;
}

std::string MessageLineRecord::encode() const
{
    std::string r = fixedRecord(bytes, kMsgsDatLength);
    setSingle(r, 0, nextFree);
    if (header) return r;
    setSingle(r, kContinuationAt, continuation);
    setText(r, kTextAt, kMessageTextWidth, text);
    return r;
}

bool recordAddressedTo(std::string_view record, std::string_view nameCapitals)
{
    if (nameCapitals.size() > kNameWidth || record.size() < kToAt + kNameWidth) return false;
    const std::string_view field = record.substr(kToAt, kNameWidth);
    return field.substr(0, nameCapitals.size()) == nameCapitals &&
           field.find_first_not_of(' ', nameCapitals.size()) == std::string_view::npos;
}

float recordState(std::string_view record) { return getSingle(record, kStateAt); }

std::optional<long> mailNumber(float value)
{
    if (!std::isfinite(value) || value < 0.0f || value > 16777215.0f || std::floor(value) != value)
        return std::nullopt;
    return static_cast<long>(value);
}

}  // namespace hw
