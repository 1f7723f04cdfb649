#include "convert/converted_records.h"

#include "datafiles/fields.h"
#include "datafiles/mail_records.h"
#include "datafiles/member_records.h"

namespace hw {

namespace {

const std::string kUnwrittenBio(kBioLineWidth, '.');
const std::string kUnansweredMatch(kMatchAnswerWidth, '.');

// The fields a member record keeps from the previous generation; the door name stays behind.
constexpr std::string MemberRecord::*kKeptMemberFields[] = {
    &MemberRecord::name,     &MemberRecord::city,    &MemberRecord::password,  &MemberRecord::lastDate,
    &MemberRecord::lastTime, &MemberRecord::answers, &MemberRecord::readCount,
};
// The fields of a message record copied as they stand; sender and recipient become names.
constexpr struct {
    std::string OldMessageRecord::*from;
    std::string MessageIndexRecord::*to;
} kKeptMessageFields[] = {
    {&OldMessageRecord::date, &MessageIndexRecord::date},
    {&OldMessageRecord::time, &MessageIndexRecord::time},
    {&OldMessageRecord::subject, &MessageIndexRecord::subject},
};

// Where `field`, a view into `record`, lies in it.
FieldPlace placeIn(std::string_view record, std::string_view field)
{
    return {static_cast<std::size_t>(field.data() - record.data()), field.size()};
}

// A text field put onto the record that starts at `at` of `out`, padded or cut as encode
// writes it.
void put(std::string& out, std::size_t at, FieldPlace p, std::string_view value)
{
    setText(out, at + p.offset, p.width, value);
}

// The next record of `out`: a copy of the template; its first byte.
std::size_t appended(std::string& out, const std::string& templ)
{
    const std::size_t at = out.size();
    out.append(templ);
    return at;
}

}  // namespace

// Copies of fields that lie end to end in both records, each whole, made one copy: the
// member record keeps the old one's fields from the city to the read count in a row.
std::vector<Conversions::Copy> Conversions::joined(const std::vector<Copy>& copies)
{
    std::vector<Copy> out;
    for (const auto& c : copies) {
        if (!out.empty()) {
            auto& last = out.back();
            const bool whole = last.from.width == last.to.width && c.from.width == c.to.width;
            if (whole && last.from.offset + last.from.width == c.from.offset &&
                last.to.offset + last.to.width == c.to.offset) {
                last.from.width += c.from.width;
                last.to.width += c.to.width;
                continue;
            }
        }
        out.push_back(c);
    }
    return out;
}

Conversions::Conversions()
{
    MemberRecord m;
    m.bio.fill(kUnwrittenBio);
    member_ = m.encode();
    for (const auto field : kKeptMemberFields)
        memberCopies_.push_back({oldMemberPlace(field), placeIn(member_, rawField(member_, field))});
    memberCopies_ = joined(memberCopies_);

    index_ = NameIndexRecord{}.encode();
    indexName_ = placeIn(index_, indexNameField(index_));
    indexRecNo_ = offsetOf(&NameIndexRecord::recNo);

    // Every converted member's match record is this one with the member's name on it.
    MatchRecord r;
    r.answers.fill(kUnansweredMatch);
    match_ = r.encode();
    matchName_ = placeIn(match_, rawField(match_, &MatchRecord::name));

    line_ = MessageLineRecord{}.encode();
    lineNextFree_ = offsetOf(&MessageLineRecord::nextFree);
    lineContinuation_ = offsetOf(&MessageLineRecord::continuation);
    lineText_ = placeIn(line_, rawField(line_, &MessageLineRecord::text));

    message_ = MessageIndexRecord{}.encode();
    messageFirstLine_ = offsetOf(&MessageIndexRecord::firstLine);
    messageState_ = offsetOf(&MessageIndexRecord::state);
    messageFrom_ = placeIn(message_, rawField(message_, &MessageIndexRecord::from));
    messageTo_ = placeIn(message_, rawField(message_, &MessageIndexRecord::to));
    for (const auto& [from, to] : kKeptMessageFields)
        messageCopies_.push_back({oldMessagePlace(from), placeIn(message_, rawField(message_, to))});
    messageCopies_ = joined(messageCopies_);
}

void Conversions::member(std::string_view oldRecord, std::string& out) const
{
    const std::size_t at = appended(out, member_);
    for (const Copy& c : memberCopies_) put(out, at, c.to, fieldAt(oldRecord, c.from));
}

void Conversions::indexRecord(std::string_view name, long n, std::string& out) const
{
    const std::size_t at = appended(out, index_);
    put(out, at, indexName_, name);
    setInt16(out, at + indexRecNo_, n);
}

void Conversions::matchRecord(std::string_view name, std::string& out) const
{
    put(out, appended(out, match_), matchName_, name);
}

void Conversions::line(const OldLine& line, long nextFree, std::string& out) const
{
    // Offset 0 of a line record holds the file's next free, as the door writes it.
    const std::size_t at = appended(out, line_);
    setSingle(out, at + lineNextFree_, static_cast<float>(nextFree));
    setSingle(out, at + lineContinuation_, static_cast<float>(line.continuation));
    put(out, at, lineText_, line.text);
}

void Conversions::message(const OldMessage& message, std::string& out) const
{
    const std::size_t at = appended(out, message_);
    setSingle(out, at + messageFirstLine_, static_cast<float>(message.firstLine));
    put(out, at, messageFrom_, message.from);
    put(out, at, messageTo_, message.to);
    for (const Copy& c : messageCopies_) put(out, at, c.to, fieldAt(message.record, c.from));
    setSingle(out, at + messageState_, message.killed ? kStateKilled : kStateRead);
}

std::string convertedUsersHeader(const OldClub& club) { return fixedRecord(club.usersHeader, kUsersDatLength); }

std::string convertedIndexHeader(long lastMember)
{
    NameIndexRecord r;
    r.header = true;
    r.highest = static_cast<int>(lastMember);
    return r.encode();
}

std::string convertedMatchHeader(long lastMember)
{
    MatchRecord r;
    r.header = true;
    r.last = lastMember;
    return r.encode();
}

std::string convertedLinesHeader(long nextFree)
{
    MessageLineRecord r;
    r.header = true;
    r.nextFree = static_cast<float>(nextFree);
    return r.encode();
}

std::string convertedMessagesHeader(long nextFree)
{
    MessageIndexRecord r;
    r.header = true;
    r.nextFree = static_cast<float>(nextFree);
    return r.encode();
}

// One record alone, for a reader of single records; a conversion of many uses one
// Conversions throughout.
std::string convertedMember(std::string_view oldRecord)
{
    std::string out;
    Conversions().member(oldRecord, out);
    return out;
}

std::string convertedIndexRecord(std::string_view name, long n)
{
    std::string out;
    Conversions().indexRecord(name, n, out);
    return out;
}

std::string convertedMatchRecord(std::string_view name)
{
    std::string out;
    Conversions().matchRecord(name, out);
    return out;
}

std::string convertedLine(const OldLine& line, long nextFree)
{
    std::string out;
    Conversions().line(line, nextFree, out);
    return out;
}

std::string convertedMessage(const OldMessage& message)
{
    std::string out;
    Conversions().message(message, out);
    return out;
}

}  // namespace hw
