// The records of the member files USERS.DAT, USERS.IDX, MATCH.DAT and USER.LOG, byte for
// byte as the DOS programs wrote them.
//
// Each type decodes from the bytes of one record and keeps those bytes; encode() writes
// the fields back onto them. Both go by one table of fields per layout, in
// member_records.cpp (see record_layout.h). Bytes the layout does not use, and the fields a writer must
// leave as the record held them, therefore come back exactly as read. Text fields decode
// with their trailing blanks removed and encode padded again, so a record that is decoded
// and encoded unchanged is written back as it was (the text numbers of the headers are
// the exception: they are written in their regular form).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "datafiles/member_names.h"

namespace hw {

inline constexpr int kUsersDatLength = 767;
inline constexpr int kUsersIdxLength = 36;
inline constexpr int kMatchDatLength = 257;
inline constexpr int kUserLogLength = 79;

inline constexpr std::size_t kNameWidth = 32;
inline constexpr std::size_t kCityWidth = 30;
inline constexpr std::size_t kPasswordWidth = 12;
inline constexpr std::size_t kDateWidth = 10;
inline constexpr std::size_t kTimeWidth = 5;
inline constexpr std::size_t kAnswerCount = 75;
inline constexpr std::size_t kMatchAnswerWidth = 3;
inline constexpr std::size_t kReadCountWidth = 3;
inline constexpr std::size_t kBioLineCount = 8;
inline constexpr std::size_t kBioLineWidth = 75;
inline constexpr int kHeaderNumberWidth = 6;

// USERS.IDX and USER.LOG hold record numbers in 16 bits.
inline constexpr long kLargestRecNo = 32767;

// USERS.DAT record 1. The defaults are the header of a new file.
struct UsersHeader {
    long nextFree = 2;
    long totalCalls = 0;
    long memberCount = 0;
    // Only copied, never counted: kept as the text it is so that a copy is exact.
    std::string reserved = " 0";
    std::string updated;
    long highestRec = 1;
    std::string bytes;  // the record as read

    // Fails with Overflow when a counter holds a number too large for any count.
    static UsersHeader decode(std::string_view record);
    std::string encode() const;
};

// USERS.DAT records 2 and up.
struct MemberRecord {
    std::string name;
    std::string city;
    std::string password;
    std::string lastDate;
    std::string lastTime;
    std::string answers = std::string(kAnswerCount, ' ');  // one character per question, question 1 first
    // The field's text rather than its number: a new member's record starts with "0" and
    // two blanks, the log-on's reset writes " 0 ", and the reader's readTextNumber takes
    // both as 0.
    std::string readCount;
    std::array<std::string, kBioLineCount> bio;
    std::string bytes;

    static MemberRecord decode(std::string_view record);
    std::string encode() const;
};

// A counter of the header as the text it stands in, for a reader that holds it to a
// stricter form than decode does (the converter's check of an older file).
std::string_view usersHeaderCounter(std::string_view usersDatRecord, long UsersHeader::*counter);

// For a scan that looks at one field of every record: the field within the record's
// bytes, undecoded (the name with its trailing blanks, the 75 answer letters).
std::string_view memberAnswersField(std::string_view usersDatRecord);
std::string_view indexNameField(std::string_view usersIdxRecord);


// USERS.IDX: record 1 (header) holds highest; the others name and recNo.
struct NameIndexRecord {
    bool header = false;
    int highest = 1;  // record 1 only
    std::string name;
    int recNo = 0;
    std::string bytes;

    static NameIndexRecord decode(std::string_view record, long number);
    // Record 1 gets only highest; the others only name and recNo, their first two bytes
    // staying as the record held them.
    std::string encode() const;
};

// MATCH.DAT: record 1 (header) holds last in the bytes the others use for the name.
struct MatchRecord {
    bool header = false;
    long last = 1;  // record 1 only
    std::string name;
    std::array<std::string, kAnswerCount> answers;  // up to three letters each
    std::string bytes;

    static MatchRecord decode(std::string_view record, long number);
    std::string encode() const;
};

// USER.LOG: record 1 (header) holds last; the others one call each.
struct CallerLogRecord {
    bool header = false;
    int last = 1;  // record 1 only
    std::string name;  // 32 zero bytes in a record never written
    std::string city;
    std::string date;
    std::string time;
    std::string bytes;

    static CallerLogRecord decode(std::string_view record, long number);
    std::string encode() const;
};

// Any text field of a member, match or call record (2 and up), undecoded like the two above:
// full width as its bytes stand, for listings and packs that show or copy fields of many
// records; empty past the end of a short buffer.
std::string_view rawField(std::string_view usersDatRecord, std::string MemberRecord::*member);
std::string_view rawField(std::string_view userLogRecord, std::string CallerLogRecord::*member);
std::string_view rawField(std::string_view matchDatRecord, std::string MatchRecord::*member);
// A text field of a match record (2 and up) written onto its bytes as encode writes it,
// for a writer of many records that differ in that field alone.
void setRawField(std::string& matchDatRecord, std::string MatchRecord::*member, std::string_view value);
// The same for a name index entry (2 and up): its name and its record number.
void setIndexEntry(std::string& usersIdxRecord, std::string_view name, long recNo);
// The place of a number of a name index entry (2 and up), for a writer of many entries.
std::size_t offsetOf(int NameIndexRecord::*member);

}  // namespace hw
