// The records of the previous generation's data files, which only the converter reads:
// USERS.DAT of 185-byte records with the members' door names, and MSGS.DAT and MSGS.IDX of
// 101-byte records whose numbers are text and whose senders and recipients are door-name
// references ("JOHNNY-12": the door name, a dash, the member's record number).
//
// Fields are kept as the bytes they hold, full width, so that what is copied into the
// current files comes across exactly. One table of fields per layout, in old_records.cpp.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "datafiles/member_records.h"

namespace hw {

inline constexpr int kOldUsersDatLength = 185;
inline constexpr int kOldMailLength = 101;

// USERS.DAT record 1 is the same header in both generations; these are its bytes.
inline constexpr std::size_t kUsersHeaderWidth = 40;

// USERS.DAT records 2 and up: the member record of today, without a biography, and the
// member's door name beside it. Its fields hold the old bytes full width.
struct OldMemberRecord : MemberRecord {
    std::string doorName;

    static OldMemberRecord decode(std::string_view record);
    // The same into this record, over what it held: its fields keep their room, so that
    // member after member is read without allocating.
    void read(std::string_view record);
};

// MSGS.DAT records 2 and up.
struct OldLineRecord {
    std::string continuation;  // a text number: 99999 (more lines follow) or 0 (the last)
    std::string text;
};

// MSGS.IDX records 2 and up.
struct OldMessageRecord {
    std::string firstLine;  // a text number: the MSGS.DAT record of the first line
    std::string from, to;  // references
    std::string date, time, subject;

    static OldMessageRecord decode(std::string_view record);
    // The same into this record, over what it held (see OldMemberRecord::read).
    void read(std::string_view record);
};

// The name field of an old USERS.DAT member record as it stands, undecoded.
std::string_view oldMemberName(std::string_view record);

// Where a field lies in a record: its first byte and its width.
struct FieldPlace {
    std::size_t offset = 0, width = 0;
};

// The places of the old records' fields, for a writer that copies the same fields of many
// records straight from their bytes: a field the member record of today has too (its
// name, city, ...), and a field of a message record. Width 0 for a member the layout lacks.
FieldPlace oldMemberPlace(std::string MemberRecord::*member);
FieldPlace oldMessagePlace(std::string OldMessageRecord::*member);

// The field's bytes as they stand; empty past the end of a short buffer.
inline std::string_view fieldAt(std::string_view record, FieldPlace p)
{
    return p.offset < record.size() ? record.substr(p.offset, p.width) : std::string_view{};
}

// The fields of a whole MSGS.DAT line record as it stands, undecoded.
std::string_view oldLineContinuation(std::string_view record);
std::string_view oldLineText(std::string_view record);

// The next-free field of record 1 of either old mail file.
std::string oldMailNextFree(std::string_view header);

// A text number as the previous generation wrote it: blanks, decimal digits, blanks (a
// field never written, all zero bytes, and a field of blanks are 0). Anything else is no
// number it wrote: nothing.
std::optional<long> oldTextNumber(std::string_view field);

// The record number a reference names: the digits after its last dash (a door name may
// hold dashes of its own), with blanks around them allowed. Nothing when there is no dash
// or no number after it.
std::optional<long> referencedRecord(std::string_view reference);

// A recipient the previous generation left without a reference: the field starts "***".
bool withoutRecipient(std::string_view to);

}  // namespace hw
