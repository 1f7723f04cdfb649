// The previous generation's club as the converter takes it in: the three old files read
// whole, checked and resolved before anything is written, so that a damaged file, a
// reference that names no member, or files that are in the current layout already stop
// the conversion while every old file is still as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "convert/old_records.h"

namespace hw {

// A file's bytes as the converter found them.
struct OldFileImage {
    bool present = false;
    std::int64_t size = 0;   // the file's length
    std::string_view bytes;  // its first bytes: all of it, or as much as any conversion reads
};

// As much of each file as a club the current files can hold could need.
inline constexpr std::int64_t kUsersDatReadLimit = std::int64_t{32768} * 767;
inline constexpr std::int64_t kMailReadLimit = std::int64_t{100000} * kOldMailLength;

struct OldFiles {
    OldFileImage usersDat, msgsDat, msgsIdx;
};

// The texts of lines are not copied: they stand in the old files' images, which the club
// must not outlive.
struct OldLine {
    long continuation = 0;
    std::string_view text;  // 96 characters of the old MSGS.DAT image
};

// A message with its sender and recipient resolved to member names.
struct OldMessage {
    std::string_view record;  // the old MSGS.IDX record, whole, in the image (OldMessageRecord::read)
    long firstLine = 0;
    std::string_view from, to;  // 32-character name fields, in the club's names
    bool killed = false;        // without a recipient: nobody's mail any more
};

struct OldClub {
    std::string usersHeader;  // the header bytes of USERS.DAT record 1
    // USERS.DAT records 2 to the last member, whole, in the image: read one at a time
    // (OldMemberRecord::read) as they are converted.
    std::string_view memberRecords;
    // The name field of every member record in turn, 2 to lastMember(), as the messages
    // name them (memberName).
    std::vector<char> names;
    long lineNextFree = 2;
    std::vector<OldLine> lines;  // MSGS.DAT records 2 and up
    long messageNextFree = 2;
    std::vector<OldMessage> messages;  // MSGS.IDX records 2 and up

    std::size_t memberCount() const { return memberRecords.size() / kOldUsersDatLength; }
    long lastMember() const { return static_cast<long>(memberCount()) + 1; }
    // Member record n, 2 to lastMember().
    std::string_view memberRecord(long n) const
    {
        return memberRecords.substr(static_cast<std::size_t>(n - 2) * kOldUsersDatLength, kOldUsersDatLength);
    }
    // The name the messages give member record n, 2 to lastMember(): its name field as it
    // stands, or 32 asterisks for a deleted member.
    std::string_view memberName(long n) const
    {
        return {names.data() + static_cast<std::size_t>(n - 2) * kNameWidth, kNameWidth};
    }
};

// Checks the files and reads them (the club refers to the bytes of `files`, which must
// outlive it); anything that cannot be converted stops the conversion (refuseConversion)
// with a message naming the file and the record.
//
// USERS.DAT must be there (without it this is not the door's directory) and in the old
// layout. A mail file that is missing or empty holds no message; both mail files must be
// whole and agree with each other. A sender or recipient reference must name a member
// record of USERS.DAT; a deleted member is sent and received as 32 asterisks, and a
// recipient field starting "***" (the previous generation's mark for a message with no
// recipient left) gives a killed message addressed to 32 asterisks.
OldClub readOldClub(const OldFiles& files);

}  // namespace hw
