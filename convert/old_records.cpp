#include "convert/old_records.h"

#include <algorithm>

#include "datafiles/record_layout.h"

namespace hw {

namespace {

using enum FieldKind;

constexpr Field<OldMemberRecord> kMemberFields[] = {
    {0, 32, Characters, &OldMemberRecord::name},
    {32, 18, Characters, &OldMemberRecord::doorName},
    {50, 30, Characters, &OldMemberRecord::city},
    {80, 12, Characters, &OldMemberRecord::password},
    {92, 10, Characters, &OldMemberRecord::lastDate},
    {102, 5, Characters, &OldMemberRecord::lastTime},
    {107, 75, Characters, &OldMemberRecord::answers},
    {182, 3, Characters, &OldMemberRecord::readCount},
};
constexpr Layout<OldMemberRecord> kMember{kOldUsersDatLength, kMemberFields};

// MSGS.DAT and MSGS.IDX record 1
struct OldMailHeader {
    std::string nextFree;
};
constexpr Field<OldMailHeader> kMailHeaderFields[] = {
    {0, 5, Characters, &OldMailHeader::nextFree},
    {5, 96, Unused},
};
constexpr Layout<OldMailHeader> kMailHeader{kOldMailLength, kMailHeaderFields};

constexpr Field<OldLineRecord> kLineFields[] = {
    {0, 5, Characters, &OldLineRecord::continuation},
    {5, 96, Characters, &OldLineRecord::text},
};
constexpr Layout<OldLineRecord> kLine{kOldMailLength, kLineFields};

constexpr Field<OldMessageRecord> kMessageFields[] = {
    {0, 5, Characters, &OldMessageRecord::firstLine},
    {5, 18, Characters, &OldMessageRecord::from},
    {23, 18, Characters, &OldMessageRecord::to},
    {41, 10, Characters, &OldMessageRecord::date},
    {51, 5, Characters, &OldMessageRecord::time},
    {56, 45, Characters, &OldMessageRecord::subject},
};
constexpr Layout<OldMessageRecord> kMessage{kOldMailLength, kMessageFields};

static_assert(layoutIsSound(kMember) && layoutIsSound(kMailHeader) && layoutIsSound(kLine) &&
              layoutIsSound(kMessage));

// Past the end of a short buffer the fields read as zeros.
template <class R>
void decodeOldInto(const Layout<R>& layout, std::string_view record, R& r)
{
    if (record.size() >= layout.length) decodeFields(layout, record.substr(0, layout.length), r);
    else decodeFields(layout, fixedRecord(record, layout.length), r);
}

template <class R>
R decodeOld(const Layout<R>& layout, std::string_view record)
{
    R r;
    decodeOldInto(layout, record, r);
    return r;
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

OldMemberRecord OldMemberRecord::decode(std::string_view record) { return decodeOld(kMember, record); }
void OldMemberRecord::read(std::string_view record) { decodeOldInto(kMember, record, *this); }
OldMessageRecord OldMessageRecord::decode(std::string_view record) { return decodeOld(kMessage, record); }
void OldMessageRecord::read(std::string_view record) { decodeOldInto(kMessage, record, *this); }

std::string_view oldMemberName(std::string_view record)
{
    return fieldBytes(record, fieldOf(kMember, &OldMemberRecord::name));
}

namespace {

template <class R>
FieldPlace placeIn(const Layout<R>& layout, std::string R::*member)
{
    const Field<R>* f = findField(layout, member);
    return f ? FieldPlace{f->offset, f->size()} : FieldPlace{};
}

}  // namespace

FieldPlace oldMemberPlace(std::string MemberRecord::*member)
{
    return placeIn(kMember, static_cast<std::string OldMemberRecord::*>(member));
}

FieldPlace oldMessagePlace(std::string OldMessageRecord::*member) { return placeIn(kMessage, member); }

std::string_view oldLineContinuation(std::string_view record)
{
    return fieldBytes(record, fieldOf(kLine, &OldLineRecord::continuation));
}
std::string_view oldLineText(std::string_view record) { return fieldBytes(record, fieldOf(kLine, &OldLineRecord::text)); }

std::string oldMailNextFree(std::string_view header) { return decodeOld(kMailHeader, header).nextFree; }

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
