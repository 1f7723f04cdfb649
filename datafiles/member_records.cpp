/*
 * Holds one field table for each record layout of the four member files and runs decoding,
 * encoding and single-field access through those tables. A decode copies the record into bytes and
 * fills the members from it; encode writes the members back over that copy. Where record 1 shares
 * a type with the differently laid out others, decode picks the layout by record number and sets
 * header, which encode then goes by. The raw accessors return views into the caller's buffer,
 * which must outlive them.
 */
#include "datafiles/member_records.h"

#include "datafiles/record_layout.h"
#include "platform/failure.h"

namespace hw {

namespace {

using enum FieldKind;

// USERS.DAT record 1
constexpr Field<UsersHeader> kUsersHeaderFields[] = {
    {0, 6, TextNumber, &UsersHeader::nextFree},
    {6, 6, TextNumber, &UsersHeader::totalCalls},
    {12, 6, TextNumber, &UsersHeader::memberCount},
    {18, 6, Text, &UsersHeader::reserved},
    {24, 10, Text, &UsersHeader::updated},
    {34, 6, TextNumber, &UsersHeader::highestRec},
    {40, 727, Unused},
};
// Because of blankIsNew, a record 1 of 767 zero bytes skips the table and keeps the struct's
// defaults, so nextFree is 2 and highestRec is 1 instead of both being read out of zero bytes.
constexpr Layout<UsersHeader> kUsersHeader{
    .length = kUsersDatLength, .fields = kUsersHeaderFields, .blankIsNew = true};

// USERS.DAT records 2 and up
constexpr Field<MemberRecord> kMemberFields[] = {
    {0, 32, Text, &MemberRecord::name},
    {32, 30, Text, &MemberRecord::city},
    {62, 12, Text, &MemberRecord::password},
    {74, 10, Text, &MemberRecord::lastDate},
    {84, 5, Text, &MemberRecord::lastTime},
    {89, 75, Characters, &MemberRecord::answers},
    {164, 3, Text, &MemberRecord::readCount},
    {167, 75, Text, slots<&MemberRecord::bio>},  // 8 lines
};
constexpr Layout<MemberRecord> kMember{kUsersDatLength, kMemberFields};

// USERS.IDX record 1, and records 2 and up
constexpr Field<NameIndexRecord> kIndexHeaderFields[] = {
    {0, 2, Int16, &NameIndexRecord::highest},
    {2, 34, Unused},
};
constexpr Layout<NameIndexRecord> kIndexHeader{
    .length = kUsersIdxLength, .fields = kIndexHeaderFields, .blankIsNew = true};

constexpr Field<NameIndexRecord> kIndexEntryFields[] = {
    {0, 2, Unused},
    {2, 32, Text, &NameIndexRecord::name},
    {34, 2, Int16, &NameIndexRecord::recNo},
};
constexpr Layout<NameIndexRecord> kIndexEntry{kUsersIdxLength, kIndexEntryFields};

// MATCH.DAT record 1, and records 2 and up
constexpr Field<MatchRecord> kMatchHeaderFields[] = {
    {0, 6, TextNumber, &MatchRecord::last},
    {6, 251, Unused},
};
constexpr Layout<MatchRecord> kMatchHeader{
    .length = kMatchDatLength, .fields = kMatchHeaderFields, .blankIsNew = true};

constexpr Field<MatchRecord> kMatchFields[] = {
    {0, 32, Text, &MatchRecord::name},
    {32, 3, Text, slots<&MatchRecord::answers>},  // 75 slots
};
// Slot i starts at 32 + 3 * i, so answers[3] takes bytes 41 to 43 and the last slot, answers[74],
// ends at byte 256.
constexpr Layout<MatchRecord> kMatch{kMatchDatLength, kMatchFields};

// USER.LOG record 1, and records 2 and up
constexpr Field<CallerLogRecord> kLogHeaderFields[] = {
    {0, 2, Int16, &CallerLogRecord::last},
    {2, 77, Unused},
};
constexpr Layout<CallerLogRecord> kLogHeader{
    .length = kUserLogLength, .fields = kLogHeaderFields, .blankIsNew = true};

constexpr Field<CallerLogRecord> kLogFields[] = {
    {0, 2, Unused},
    {2, 32, Text, &CallerLogRecord::name},
    {34, 30, Text, &CallerLogRecord::city},
    {64, 10, Text, &CallerLogRecord::date},
    {74, 5, Text, &CallerLogRecord::time},
};
constexpr Layout<CallerLogRecord> kLog{kUserLogLength, kLogFields};

// Fails the build when a table has a gap, an overlap or a wrong total. For kMember the fields
// before bio end at 167, and 8 lines of 75 bytes bring that to 767, the record length.
static_assert(layoutIsSound(kUsersHeader) && layoutIsSound(kMember));
static_assert(layoutIsSound(kIndexHeader) && layoutIsSound(kIndexEntry));
static_assert(layoutIsSound(kMatchHeader) && layoutIsSound(kMatch));
static_assert(layoutIsSound(kLogHeader) && layoutIsSound(kLog));

// The widths the rest of the program knows by name.
static_assert(fieldOf(kMember, &MemberRecord::name).width == kNameWidth &&
              fieldOf(kMember, &MemberRecord::city).width == kCityWidth &&
              fieldOf(kMember, &MemberRecord::password).width == kPasswordWidth &&
              fieldOf(kMember, &MemberRecord::lastDate).width == kDateWidth &&
              fieldOf(kMember, &MemberRecord::lastTime).width == kTimeWidth &&
              fieldOf(kMember, &MemberRecord::answers).width == kAnswerCount &&
              fieldOf(kMember, &MemberRecord::readCount).width == kReadCountWidth &&
              fieldOf(kMember, slots<&MemberRecord::bio>).width == kBioLineWidth &&
              fieldOf(kMatch, slots<&MatchRecord::answers>).width == kMatchAnswerWidth &&
              fieldOf(kUsersHeader, &UsersHeader::nextFree).width == kHeaderNumberWidth);

}  // namespace

UsersHeader UsersHeader::decode(std::string_view record) { return decodeRecord(kUsersHeader, record); }
std::string UsersHeader::encode() const { return encodeRecord(kUsersHeader, *this); }

// The member is known only at run time here, so the lookup uses findField and needs an answer for
// a pointer the table lacks: an empty view.
std::string_view usersHeaderCounter(std::string_view usersDatRecord, long UsersHeader::*counter)
{
    const Field<UsersHeader>* f = findField(kUsersHeader, counter);
    return f ? fieldBytes(usersDatRecord, *f) : std::string_view{};
}

MemberRecord MemberRecord::decode(std::string_view record) { return decodeRecord(kMember, record); }
std::string MemberRecord::encode() const { return encodeRecord(kMember, *this); }

std::string_view memberAnswersField(std::string_view usersDatRecord)
{
    // fieldOf is consteval, so a missing field stops the build and no null test is needed. The
    // result is bytes 89 to 163, or fewer from a shorter buffer.
    return fieldBytes(usersDatRecord, fieldOf(kMember, &MemberRecord::answers));
}

std::string_view indexNameField(std::string_view usersIdxRecord)
{
    return fieldBytes(usersIdxRecord, fieldOf(kIndexEntry, &NameIndexRecord::name));
}

namespace {

template <class R>
std::string_view rawFieldOf(const Layout<R>& layout, std::string_view record, std::string R::*member)
{
    const Field<R>* f = findField(layout, member);
    return f ? fieldBytes(record, *f) : std::string_view{};
}

}  // namespace

std::string_view rawField(std::string_view usersDatRecord, std::string MemberRecord::*member)
{
    return rawFieldOf(kMember, usersDatRecord, member);
}

std::string_view rawField(std::string_view userLogRecord, std::string CallerLogRecord::*member)
{
    return rawFieldOf(kLog, userLogRecord, member);
}

std::string_view rawField(std::string_view matchDatRecord, std::string MatchRecord::*member)
{
    return rawFieldOf(kMatch, matchDatRecord, member);
}

void setRawField(std::string& matchDatRecord, std::string MatchRecord::*member, std::string_view value)
{
    if (const Field<MatchRecord>* f = findField(kMatch, member)) setText(matchDatRecord, f->offset, f->width, value);
}

// Writes bytes 2 to 33 and 34 to 35, leaving the first two as they were. The number field is 16
// bits wide, so recNo must not exceed kLargestRecNo.
void setIndexEntry(std::string& usersIdxRecord, std::string_view name, long recNo)
{
    if (const Field<NameIndexRecord>* f = findField(kIndexEntry, &NameIndexRecord::name))
        setText(usersIdxRecord, f->offset, f->width, name);
    if (const Field<NameIndexRecord>* f = findField(kIndexEntry, &NameIndexRecord::recNo))
        setInt16(usersIdxRecord, f->offset, recNo);
}

// For recNo the answer is 34. highest belongs to the header layout alone, so asking for it fails
// rather than returning a misleading place.
std::size_t offsetOf(int NameIndexRecord::*member)
{
    const Field<NameIndexRecord>* f = findField(kIndexEntry, member);
    if (!f) fail(ErrorCode::IllegalFunctionCall, "looking up a number an index entry does not hold", "");
    return f->offset;
}

NameIndexRecord NameIndexRecord::decode(std::string_view record, long number)
{
    return decodeNumberedRecord(kIndexHeader, kIndexEntry, record, number);
}
// A record 1 built from scratch needs header set to true before this call, since it defaults to
// false and the entry layout would then be written.
std::string NameIndexRecord::encode() const { return encodeRecord(header ? kIndexHeader : kIndexEntry, *this); }

MatchRecord MatchRecord::decode(std::string_view record, long number)
{
    return decodeNumberedRecord(kMatchHeader, kMatch, record, number);
}
// Both layouts use the bytes from 0 onward, so encoding by the wrong one would put the
// six-character number over the start of a name, or a name over the number.
std::string MatchRecord::encode() const { return encodeRecord(header ? kMatchHeader : kMatch, *this); }

CallerLogRecord CallerLogRecord::decode(std::string_view record, long number)
{
    return decodeNumberedRecord(kLogHeader, kLog, record, number);
}
std::string CallerLogRecord::encode() const { return encodeRecord(header ? kLogHeader : kLog, *this); }

}  // namespace hw
