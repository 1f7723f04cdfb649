/*
 * Reads the previous generation's fixed-width records through tables that tie each field's offset
 * and width to a struct member. Whole records are decoded into structs; the single-field functions
 * for names and lines return views, so the record's bytes must outlive them. The place functions
 * give offsets by which a conversion copies fields without decoding. Numbers stand as text here,
 * and one digit scanner reads them, giving nothing for text that is not a number.
 */
#include "convert/old_records.h"

#include <algorithm>

#include "datafiles/record_layout.h"

namespace hw {

namespace {

using enum FieldKind;

// Each offset is the sum of the widths before it; the last field ends at 182 + 3 = 185, the
// record's length.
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
// All three mail layouts come to 101 bytes: 5 + 96 here and in the line record, 56 + 45 in the
// message record.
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
    // A record of full length is decoded where it lies; only a short one is first filled out into
    // a copy.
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

// Digits with blanks around them, nothing else; an empty run of digits is 0, or nothing
// where a digit is required. A scan of every line and message calls it, so it walks the
// bytes once.
std::optional<long> blankedDigits(std::string_view text, bool digitRequired = false)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end && *p == ' ') ++p;
    long value = 0;
    int digits = 0;
    for (; p != end && isDigit(*p); ++p) {
        // Nine digits make at most 999999999, which a 32-bit long holds, so the sum below cannot
        // overflow. Leading zeros count towards the nine.
        if (++digits > 9) return std::nullopt;  // no field of these files holds so many
        value = value * 10 + (*p - '0');
    }
    if (digits == 0 && digitRequired) return std::nullopt;
    // Only blanks may follow the digits: " 12 " gives 12, while "1 2" and "-5" give nothing.
    for (; p != end; ++p)
        if (*p != ' ') return std::nullopt;
    return value;
}

// Zero bytes at the end of a field are the rest of a field the old programs never filled.
std::string_view withoutTrailingZeros(std::string_view field)
{
    while (!field.empty() && field.back() == '\0') field.remove_suffix(1);
    return field;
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
    // The cast rests on the inheritance between the two record types; through it a conversion
    // names a field once and finds its place in both layouts.
    return placeIn(kMember, static_cast<std::string OldMemberRecord::*>(member));
}

FieldPlace oldMessagePlace(std::string OldMessageRecord::*member) { return placeIn(kMessage, member); }

std::string_view oldLineContinuation(std::string_view record)
{
    return fieldBytes(record, fieldOf(kLine, &OldLineRecord::continuation));
}
std::string_view oldLineText(std::string_view record) { return fieldBytes(record, fieldOf(kLine, &OldLineRecord::text)); }

// A copy, not a view, since the decoded header lasts only for this call.
std::string oldMailNextFree(std::string_view header) { return decodeOld(kMailHeader, header).nextFree; }

// A field of blanks or zero bytes gives 0, not nothing, so callers that need a record number must
// check its range too.
std::optional<long> oldTextNumber(std::string_view field) { return blankedDigits(withoutTrailingZeros(field)); }

std::optional<long> referencedRecord(std::string_view reference)
{
    // Searches from the end, so the last dash counts: "A-B-12" stops with dash at 4, one past it,
    // and gives 12. "A-" gives nothing, as a digit is required.
    std::size_t dash = reference.size();
    while (dash > 0 && reference[dash - 1] != '-') --dash;
    if (dash == 0) return std::nullopt;
    return blankedDigits(withoutTrailingZeros(reference.substr(dash)), true);
}

// Asked before a recipient is resolved: a field of asterisks alone has no dash, and resolving it
// would stop the conversion.
bool withoutRecipient(std::string_view to) { return to.substr(0, 3) == "***"; }

}  // namespace hw
