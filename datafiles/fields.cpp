/*
 * Turns text and numbers into the bytes of a fixed-length record and back. Reading is lenient:
 * byteAt gives zero past the end of the buffer and getText stops there, so a short record still
 * decodes. Writing is strict: requireRoom runs before a byte is touched, so a setter that fails
 * leaves the record as it was. Numbers are built with shifts, which keeps the file layout
 * independent of the machine's byte order.
 */
#include "datafiles/fields.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "platform/failure.h"

namespace hw {

namespace {

unsigned char byteAt(std::string_view record, std::size_t offset)
{
    // Without the cast a byte of 0x80 or more could widen to a negative int and set the higher
    // bits when the callers combine bytes.
    return offset < record.size() ? static_cast<unsigned char>(record[offset]) : 0;
}

// A field that does not lie inside the buffer is a mistake in the layout code, not in the
// file: the buffers are always made the record's length first.
void requireRoom(const std::string& record, std::size_t offset, std::size_t width)
{
    // Subtracting avoids a wrap in offset + width; the first test keeps the subtraction from going
    // below zero.
    if (offset > record.size() || width > record.size() - offset)
        fail(ErrorCode::IllegalFunctionCall, "setting a field past the end of a record", "");
}

}  // namespace

std::string fixedRecord(std::string_view bytes, std::size_t length)
{
    std::string record(bytes.substr(0, length));
    record.resize(length, '\0');
    return record;
}

std::string getText(std::string_view record, std::size_t offset, std::size_t width)
{
    if (offset >= record.size()) return {};
    return std::string(trimTrailingBlanks(record.substr(offset, width)));
}

void setText(std::string& record, std::size_t offset, std::size_t width, std::string_view value)
{
    requireRoom(record, offset, width);
    value = value.substr(0, width);
    // Straight onto the bytes: every field of every record written goes through here.
    char* at = record.data() + offset;
    std::char_traits<char>::move(at, value.data(), value.size());  // the value may lie in the record
    std::fill(at + value.size(), at + width, ' ');
}

int getInt16(std::string_view record, std::size_t offset)
{
    const auto bits = static_cast<std::uint16_t>(byteAt(record, offset) | byteAt(record, offset + 1) << 8);
    // Bytes FE FF combine to 65534, which this cast turns into -2.
    return static_cast<std::int16_t>(bits);
}

void setInt16(std::string& record, std::size_t offset, long value)
{
    requireRoom(record, offset, 2);
    if (value < -32768 || value > 32767)
        fail(ErrorCode::Overflow, "writing " + std::to_string(value) + " as a 16-bit number", "");
    const auto bits = static_cast<std::uint16_t>(value);
    record[offset] = static_cast<char>(bits & 0xFF);
    record[offset + 1] = static_cast<char>(bits >> 8);
}

float getSingle(std::string_view record, std::size_t offset)
{
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 4; ++i) bits |= std::uint32_t{byteAt(record, offset + i)} << (8 * i);
    return std::bit_cast<float>(bits);
}

void setSingle(std::string& record, std::size_t offset, float value)
{
    requireRoom(record, offset, 4);
    const auto bits = std::bit_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i) record[offset + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}

std::string trimBlanks(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    // Empty or all-blank text must end here, since substr at npos would throw.
    if (first == std::string_view::npos) return {};
    return std::string(trimTrailingBlanks(text.substr(first)));
}

std::string_view trimTrailingBlanks(std::string_view text)
{
    const auto last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

PaddedText::PaddedText(std::string_view text, std::size_t width)
    : padded_(text.substr(0, width)), length_(text.size()), fits_(text.size() <= width)
{
    padded_.resize(width, ' ');
}

bool PaddedText::heldBy(std::string_view field) const
{
    if (!fits_) return false;
    if (field.size() == padded_.size()) return field == padded_;
    // With "AL" laid out in width 5, a field cut to "AL " matches, while a lone "A" is shorter
    // than length_ and does not. A field wider than padded_ never matches, as the sizes differ.
    return field.size() >= length_ && field == std::string_view(padded_).substr(0, field.size());
}

}  // namespace hw
