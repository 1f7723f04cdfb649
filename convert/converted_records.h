// The records of the current files made from the old club: each a whole record of the
// current layout, built through the record types of datafiles/.
#pragma once

#include <string>
#include <vector>

#include "convert/old_club.h"
#include "datafiles/mail_records.h"

namespace hw {

// USERS.DAT: the header's fields copied unchanged; a member without the door name and
// with a biography of periods, which the door takes as one not yet written.
std::string convertedUsersHeader(const OldClub& club);
// From the old record's bytes, whole (OldClub::memberRecord).
std::string convertedMember(std::string_view oldRecord);

// USERS.IDX and MATCH.DAT, which the previous generation did not have: every member
// record named, and a match questionnaire counted as done with no question answered.
std::string convertedIndexHeader(long lastMember);
// From the old record's name field as it stands (oldMemberName).
std::string convertedIndexRecord(std::string_view name, long n);
std::string convertedMatchHeader(long lastMember);
std::string convertedMatchRecord(std::string_view name);

// MSGS.DAT and MSGS.IDX with binary numbers and member names. The old files kept no read
// mark: a message still addressed to a member is in their mailbox, read (saved) mail.
std::string convertedLinesHeader(long nextFree);
std::string convertedLine(const OldLine& line, long nextFree);
std::string convertedMessagesHeader(long nextFree);
std::string convertedMessage(const OldMessage& message);

// The same conversions record after record, each appended to a buffer of records. A
// converted record is mostly fixed fields and padding: each kind is made once as its
// record type encodes it, with what every converted record shares, and every record is a
// copy of that with only the fields that differ put on, straight from the old bytes. A
// conversion of the whole club would otherwise decode and encode every field of every
// member, line and message.
class Conversions {
public:
    Conversions();

    void member(std::string_view oldRecord, std::string& out) const;
    void indexRecord(std::string_view name, long n, std::string& out) const;
    void matchRecord(std::string_view name, std::string& out) const;
    void line(const OldLine& line, long nextFree, std::string& out) const;
    void message(const OldMessage& message, std::string& out) const;

private:
    // A field copied from the old record's bytes to the new one's.
    struct Copy {
        FieldPlace from, to;
    };
    static std::vector<Copy> joined(const std::vector<Copy>& copies);

    std::string member_, index_, match_, line_, message_;  // the templates
    std::vector<Copy> memberCopies_, messageCopies_;
    FieldPlace indexName_, matchName_, lineText_, messageFrom_, messageTo_;
    std::size_t indexRecNo_ = 0, lineNextFree_ = 0, lineContinuation_ = 0, messageFirstLine_ = 0, messageState_ = 0;
};

}  // namespace hw
