/*
 * Translates the fixed-length records of the two mail files to and from structs, driven by tables
 * that give each field's offset, width, kind and struct member. Each file has one table for record
 * 1 and another for the records after it: decoding passes both along with the record number,
 * encoding picks by the header flag. The scan helpers take their offsets from the same tables but
 * work on raw bytes, so a field's position is stated in one place only.
 */
#include "datafiles/mail_records.h"

#include <cmath>

#include "datafiles/record_layout.h"
#include "platform/failure.h"

namespace hw {

namespace {

using enum FieldKind;

// MSGS.IDX record 1, and records 2 and up
constexpr Field<MessageIndexRecord> kIndexHeaderFields[] = {
    {0, 4, Single, &MessageIndexRecord::nextFree},
    {4, 132, Unused},
};
constexpr Layout<MessageIndexRecord> kIndexHeader{kMsgsIdxLength, kIndexHeaderFields};

// The fields run without a gap to the record's end: subject covers 87 to 131 and state 132 to 135,
// which makes 136 bytes.
constexpr Field<MessageIndexRecord> kMessageFields[] = {
    {0, 4, Unused},
    {4, 4, Single, &MessageIndexRecord::firstLine},
    {8, 32, Text, &MessageIndexRecord::from},
    {40, 32, Text, &MessageIndexRecord::to},
    {72, 10, Text, &MessageIndexRecord::date},
    {82, 5, Text, &MessageIndexRecord::time},
    {87, 45, Text, &MessageIndexRecord::subject},
    {132, 4, Single, &MessageIndexRecord::state},
};
constexpr Layout<MessageIndexRecord> kMessage{kMsgsIdxLength, kMessageFields};

// MSGS.DAT record 1, and records 2 and up. A line record has the next-free value at
// offset 0 too: the door writes the file's new one there.
constexpr Field<MessageLineRecord> kLinesHeaderFields[] = {
    {0, 4, Single, &MessageLineRecord::nextFree},
    {4, 100, Unused},
};
constexpr Layout<MessageLineRecord> kLinesHeader{kMsgsDatLength, kLinesHeaderFields};

constexpr Field<MessageLineRecord> kLineFields[] = {
    {0, 4, Single, &MessageLineRecord::nextFree},
    {4, 4, Single, &MessageLineRecord::continuation},
    {8, 96, Text, &MessageLineRecord::text},
};
constexpr Layout<MessageLineRecord> kLine{kMsgsDatLength, kLineFields};

static_assert(layoutIsSound(kIndexHeader) && layoutIsSound(kMessage));
static_assert(layoutIsSound(kLinesHeader) && layoutIsSound(kLine));
// Ties the widths published in the header to the tables, so changing one without the other stops
// the build.
static_assert(fieldOf(kMessage, &MessageIndexRecord::subject).width == kSubjectWidth &&
              fieldOf(kLine, &MessageLineRecord::text).width == kMessageTextWidth);

// Looked up at compile time, so a scan over the whole index does no table search per record.
constexpr Field<MessageIndexRecord> kToField = fieldOf(kMessage, &MessageIndexRecord::to);
constexpr Field<MessageIndexRecord> kStateField = fieldOf(kMessage, &MessageIndexRecord::state);

}  // namespace

MessageIndexRecord MessageIndexRecord::decode(std::string_view record, long number)
{
    return decodeNumberedRecord(kIndexHeader, kMessage, record, number);
}
// The flag alone picks the layout: a struct built from scratch has it false and is written as a
// message, so set it for record 1.
std::string MessageIndexRecord::encode() const { return encodeRecord(header ? kIndexHeader : kMessage, *this); }

MessageLineRecord MessageLineRecord::decode(std::string_view record, long number)
{
    return decodeNumberedRecord(kLinesHeader, kLine, record, number);
}
std::string MessageLineRecord::encode() const { return encodeRecord(header ? kLinesHeader : kLine, *this); }

bool recordAddressedTo(std::string_view record, std::string_view nameCapitals)
{
    // addresseeText returns a PaddedText, so this picks the other overload and does not call
    // itself.
    return recordAddressedTo(record, addresseeText(nameCapitals));
}

PaddedText addresseeText(std::string_view nameCapitals) { return PaddedText(nameCapitals, kToField.width); }

bool recordAddressedTo(std::string_view record, const PaddedText& addressee)
{
    // The field ends at 40 + 32 = 72; a shorter record counts as no match.
    if (record.size() < kToField.offset + kToField.width) return false;
    return addressee.heldBy(fieldBytes(record, kToField));
}

float recordState(std::string_view record) { return getSingle(record, kStateField.offset); }

std::string_view rawField(std::string_view msgsIdxRecord, std::string MessageIndexRecord::*member)
{
    const Field<MessageIndexRecord>* f = findField(kMessage, member);
    // A string member without a field in the layout, such as bytes, gives an empty view.
    return f ? fieldBytes(msgsIdxRecord, *f) : std::string_view{};
}

std::string_view rawField(std::string_view msgsDatRecord, std::string MessageLineRecord::*member)
{
    const Field<MessageLineRecord>* f = findField(kLine, member);
    return f ? fieldBytes(msgsDatRecord, *f) : std::string_view{};
}

namespace {

template <class R>
std::size_t offsetIn(const Layout<R>& layout, float R::*member)
{
    const Field<R>* f = findField(layout, member);
    // Zero could not signal a miss, being the real offset of a line record's nextFree. A message
    // record's nextFree is in the record 1 layout only, so asking for it ends here.
    if (!f) fail(ErrorCode::IllegalFunctionCall, "looking up a number a mail record does not hold", "");
    return f->offset;
}

}  // namespace

std::size_t offsetOf(float MessageIndexRecord::*member) { return offsetIn(kMessage, member); }
std::size_t offsetOf(float MessageLineRecord::*member) { return offsetIn(kLine, member); }

std::optional<long> mailNumber(float value)
{
    // Tested before the cast, which is undefined for NaN or values out of range. 16777215 is 2^24
    // - 1; from 2^24 on, singles can no longer tell neighbouring whole numbers apart. So 2.0 gives
    // 2, while 2.5 and 16777216.0 give nothing.
    if (!std::isfinite(value) || value < 0.0f || value > 16777215.0f || std::floor(value) != value)
        return std::nullopt;
    return static_cast<long>(value);
}

}  // namespace hw
