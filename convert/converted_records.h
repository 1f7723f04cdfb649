// The records of the current files made from the old club: each a whole record of the
// current layout, built through the record types of datafiles/.
#pragma once

#include <string>

#include "convert/old_club.h"
#include "datafiles/mail_records.h"

namespace hw {

// USERS.DAT: the header's fields copied unchanged; a member without the door name and
// with a biography of periods, which the door takes as one not yet written.
std::string convertedUsersHeader(const OldClub& club);
std::string convertedMember(const OldMemberRecord& old);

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
// `record` is the message's old record as read (OldMessageRecord::read).
std::string convertedMessage(const OldMessage& message, const OldMessageRecord& record);

// The same conversions record after record, each made in one record of its kind whose
// fields keep their room: the conversion of a whole club would otherwise allocate and free
// every field of every member, line and message.
class Conversions {
public:
    std::string member(const OldMemberRecord& old);
    std::string line(const OldLine& line, long nextFree);
    std::string message(const OldMessage& message, const OldMessageRecord& record);

private:
    MemberRecord member_;
    MessageLineRecord line_;
    MessageIndexRecord message_;
};

}  // namespace hw
