// The records of the previous generation's data files, which only the converter reads:
// USERS.DAT of 185-byte records with the members' door names, and MSGS.DAT and MSGS.IDX of
// 101-byte records whose numbers are text and whose senders and recipients are door-name
// references ("JOHNNY-12": the door name, a dash, the member's record number).
//
// Fields are kept as the bytes they hold, full width, so that what is copied into the
// current files comes across exactly.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace hw {

inline constexpr int kOldUsersDatLength = 185;
inline constexpr int kOldMailLength = 101;

// USERS.DAT record 1 is the same header in both generations; these are its bytes.
inline constexpr std::size_t kUsersHeaderWidth = 40;
inline constexpr std::size_t kOldNumberWidth = 5;   // the text numbers of the mail files
inline constexpr std::size_t kReferenceWidth = 18;  // a door name, or a sender/recipient reference

// USERS.DAT records 2 and up.
struct OldMemberRecord {
    std::string name;  // 32
    std::string doorName;  // 18
    std::string city;  // 30
    std::string password;  // 12
    std::string lastDate;  // 10
    std::string lastTime;  // 5
    std::string answers;  // 75, one character per question
    std::string readCount;  // 3, a text number

    static OldMemberRecord decode(std::string_view record);
};

// MSGS.DAT records 2 and up.
struct OldLineRecord {
    std::string continuation;  // 5, a text number: 99999 (more lines follow) or 0 (the last)
    std::string text;  // 96

    static OldLineRecord decode(std::string_view record);
};

// MSGS.IDX records 2 and up.
struct OldMessageRecord {
    std::string firstLine;  // 5, a text number: the MSGS.DAT record of the first line
    std::string from, to;  // 18 each, references
    std::string date;  // 10
    std::string time;  // 5
    std::string subject;  // 45

    static OldMessageRecord decode(std::string_view record);
};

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
