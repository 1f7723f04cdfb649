#include "convert/converted_records.h"

#include "datafiles/fields.h"
#include "datafiles/mail_records.h"
#include "datafiles/member_records.h"

namespace hw {

namespace {

const std::string kUnwrittenBio(kBioLineWidth, '.');
const std::string kUnansweredMatch(kMatchAnswerWidth, '.');

}  // namespace

std::string convertedUsersHeader(const OldClub& club)
{
    return fixedRecord(club.usersHeader, kUsersDatLength);
}

std::string convertedMember(const OldMemberRecord& old) { return Conversions().member(old); }

std::string Conversions::member(const OldMemberRecord& old)
{
    // The old record is today's with a door name beside it, which stays behind.
    member_ = old;
    member_.bio.fill(kUnwrittenBio);
    return member_.encode();
}

std::string convertedIndexHeader(long lastMember)
{
    NameIndexRecord r;
    r.header = true;
    r.highest = static_cast<int>(lastMember);
    return r.encode();
}

std::string convertedIndexRecord(std::string_view name, long n)
{
    NameIndexRecord r;
    r.name = name;
    r.recNo = static_cast<int>(n);
    return r.encode();
}

std::string convertedMatchHeader(long lastMember)
{
    MatchRecord r;
    r.header = true;
    r.last = lastMember;
    return r.encode();
}

std::string convertedMatchRecord(std::string_view name)
{
    // Every converted member's record is this one with the member's name on it.
    static const std::string unanswered = [] {
        MatchRecord r;
        r.answers.fill(kUnansweredMatch);
        return r.encode();
    }();
    std::string record = unanswered;
    setRawField(record, &MatchRecord::name, name);
    return record;
}

std::string convertedLinesHeader(long nextFree)
{
    MessageLineRecord r;
    r.header = true;
    r.nextFree = static_cast<float>(nextFree);
    return r.encode();
}

std::string convertedLine(const OldLine& line, long nextFree) { return Conversions().line(line, nextFree); }

std::string Conversions::line(const OldLine& line, long nextFree)
{
    // Offset 0 of a line record holds the file's next free, as the door writes it.
    MessageLineRecord& r = line_;
    r.nextFree = static_cast<float>(nextFree);
    r.continuation = static_cast<float>(line.continuation);
    r.text = line.text;
    return r.encode();
}

std::string convertedMessagesHeader(long nextFree)
{
    MessageIndexRecord r;
    r.header = true;
    r.nextFree = static_cast<float>(nextFree);
    return r.encode();
}

std::string convertedMessage(const OldMessage& message, const OldMessageRecord& record)
{
    return Conversions().message(message, record);
}

std::string Conversions::message(const OldMessage& message, const OldMessageRecord& record)
{
    MessageIndexRecord& r = message_;
    r.firstLine = static_cast<float>(message.firstLine);
    r.from = message.from;
    r.to = message.to;
    r.date = record.date;
    r.time = record.time;
    r.subject = record.subject;
    r.state = message.killed ? kStateKilled : kStateRead;
    return r.encode();
}

}  // namespace hw
