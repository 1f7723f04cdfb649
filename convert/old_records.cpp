#include "convert/old_records.h"

#include <algorithm>

#include "datafiles/fields.h"

namespace hw {

namespace {

// The bytes of a field, full width: past the end of a short buffer they read as zeros.
std::string field(std::string_view record, std::size_t offset, std::size_t width)
{
    return fixedRecord(offset < record.size() ? record.substr(offset) : std::string_view{}, width);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Digits with blanks around them, nothing else; an empty run of digits is 0.
std::optional<long> blankedDigits(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    long value = 0;
    std::size_t digits = 0;
    for (; i < text.size() && isDigit(text[i]); ++i, ++digits) {
        if (digits >= 9) return std::nullopt;  // no field of these files holds so many
        value = value * 10 + (text[i] - '0');
    }
    for (; i < text.size(); ++i)
        if (text[i] != ' ') return std::nullopt;
    return value;
}

}  // namespace

OldMemberRecord OldMemberRecord::decode(std::string_view record)
{
    OldMemberRecord m;
    m.name = field(record, 0, 32);
    m.doorName = field(record, 32, kReferenceWidth);
    m.city = field(record, 50, 30);
    m.password = field(record, 80, 12);
    m.lastDate = field(record, 92, 10);
    m.lastTime = field(record, 102, 5);
    m.answers = field(record, 107, 75);
    m.readCount = field(record, 182, 3);
    return m;
}

OldLineRecord OldLineRecord::decode(std::string_view record)
{
    return {field(record, 0, kOldNumberWidth), field(record, 5, 96)};
}

OldMessageRecord OldMessageRecord::decode(std::string_view record)
{
    OldMessageRecord m;
    m.firstLine = field(record, 0, kOldNumberWidth);
    m.from = field(record, 5, kReferenceWidth);
    m.to = field(record, 23, kReferenceWidth);
    m.date = field(record, 41, 10);
    m.time = field(record, 51, 5);
    m.subject = field(record, 56, 45);
    return m;
}

std::string oldMailNextFree(std::string_view header) { return field(header, 0, kOldNumberWidth); }

std::optional<long> oldTextNumber(std::string_view field)
{
    // Zero bytes after the number are the rest of a field the old programs never filled.
    const auto end = field.find_last_not_of('\0');
    return blankedDigits(end == std::string_view::npos ? std::string_view{} : field.substr(0, end + 1));
}

std::optional<long> referencedRecord(std::string_view reference)
{
    const auto dash = reference.rfind('-');
    if (dash == std::string_view::npos) return std::nullopt;
    std::string_view number = reference.substr(dash + 1);
    const auto end = number.find_last_not_of('\0');
    number = end == std::string_view::npos ? std::string_view{} : number.substr(0, end + 1);
    if (std::none_of(number.begin(), number.end(), isDigit)) return std::nullopt;
    return blankedDigits(number);
}

bool withoutRecipient(std::string_view to) { return to.substr(0, 3) == "***"; }

}  // namespace hw
