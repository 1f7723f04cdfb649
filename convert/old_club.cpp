#include "convert/old_club.h"

#include <algorithm>

#include "convert/convert_stop.h"
#include "datafiles/fields.h"
#include "datafiles/mail_records.h"
#include "datafiles/member_files.h"
#include "datafiles/member_names.h"
#include "datafiles/member_records.h"

namespace hw {

namespace {

constexpr long kFirstRecord = 2;  // record 1 of every file is its header

bool allZero(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\0'; });
}

// A field's text fit for a message on the sysop's terminal.
std::string shown(std::string_view text)
{
    const auto end = text.find_last_not_of(std::string_view(" \0", 2));
    std::string s(end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1));
    for (char& c : s)
        if (c < ' ' || c > '~') c = '?';
    return s;
}

std::string quoted(std::string_view text) { return "\"" + shown(text) + "\""; }

// The record's bytes, short or empty past the end of the image: the decoders read what is
// missing as zeros.
std::string_view recordOf(const OldFileImage& f, int length, long n)
{
    const auto at = static_cast<std::size_t>(n - 1) * static_cast<std::size_t>(length);
    return at < f.bytes.size() ? std::string_view(f.bytes).substr(at, static_cast<std::size_t>(length))
                               : std::string_view{};
}

std::string inRecord(std::string_view file, long n) { return std::string(file) + " record " + std::to_string(n); }

// Whole records of the length, and enough of them for the last record the header counts.
bool holdsRecords(const OldFileImage& f, int length, long last)
{
    return f.size % length == 0 && f.size / length >= last;
}

[[noreturn]] void notWholeRecords(std::string_view file, const OldFileImage& f, int length, int currentLength)
{
    refuseConversion(std::string(file) + " is damaged: its " + std::to_string(f.size) +
                     " bytes are not a whole number of " + std::to_string(length) +
                     "-byte records (the current layout has " + std::to_string(currentLength) +
                     "-byte records: were the files converted before?).");
}

[[noreturn]] void shortFile(std::string_view file, const char* what, long last, std::int64_t records)
{
    refuseConversion(std::string(file) + " is short: record 1 counts " + what + " records up to record " +
                     std::to_string(last) + ", but the file ends after record " + std::to_string(records) + ".");
}

// A date or time field as a log-on writes it ("07-04-1993", "21:07"), blank, or never written.
bool plausible(std::string_view field, std::string_view pattern)
{
    field = trimTrailingBlanks(field);
    if (field.empty() || allZero(field)) return true;
    if (field.size() != pattern.size()) return false;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const bool digit = field[i] >= '0' && field[i] <= '9';
        if (pattern[i] == '9' ? !digit : field[i] != pattern[i]) return false;
    }
    return true;
}

// Whether every member record 2..last reads with a log-on date and time where the layout
// has them: in the other layout those places fall on passwords, answers and biographies.
template <typename Decode>
bool readsAsMembers(const OldFileImage& f, int length, long last, Decode decode)
{
    for (long n = kFirstRecord; n <= last; ++n) {
        const auto [date, time] = decode(recordOf(f, length, n));
        if (!plausible(date, "99-99-9999") || !plausible(time, "99:99")) return false;
    }
    return true;
}

long usersHeaderNumber(std::string_view header, long UsersHeader::*counter, const char* what)
{
    const std::string_view text = usersHeaderCounter(header, counter);
    const auto n = oldTextNumber(text);
    if (!n)
        refuseConversion(inRecord(kUsersDatName, 1) + " is damaged: its " + what + " " + quoted(text) +
                         " is not a number.");
    return *n;
}

// The last member record of USERS.DAT, after checking that the file is an old one and
// holds every record its header counts.
long checkUsersDat(const OldFileImage& f, std::string& header)
{
    if (!f.present)
        refuseConversion(std::string(kUsersDatName) +
                         " is not in this directory. Run HWCVT in the door's directory, where the previous "
                         "generation's USERS.DAT, MSGS.DAT and MSGS.IDX are.");
    if (f.size < kOldUsersDatLength)
        refuseConversion(std::string(kUsersDatName) + " is damaged: it is shorter than its header, record 1 (" +
                         std::to_string(f.size) + " bytes).");
    header = f.bytes.substr(0, kUsersHeaderWidth);
    if (allZero(header)) {
        // A header never written is the header of a new file, as every program reads it.
        if (f.size > kOldUsersDatLength)
            refuseConversion(inRecord(kUsersDatName, 1) + " is blank, yet the file holds " +
                             std::to_string(f.size / kOldUsersDatLength) + " records.");
        return 1;
    }
    const long nextFree = usersHeaderNumber(header, &UsersHeader::nextFree, "next free record");
    const long highest = usersHeaderNumber(header, &UsersHeader::highestRec, "highest record");
    if (nextFree < kFirstRecord)
        refuseConversion(inRecord(kUsersDatName, 1) + " is damaged: its next free record is " +
                         std::to_string(nextFree) + ", before the first member record (2).");
    // Members stored past the next free record (a header left by a reuse of deleted
    // records) are members all the same.
    const long last = std::max(nextFree - 1, highest);
    if (last > kLargestRecNo)
        refuseConversion(inRecord(kUsersDatName, 1) + " counts member records up to record " +
                         std::to_string(last) + "; the current name index holds record numbers up to " +
                         std::to_string(kLargestRecNo) + " only.");

    const bool old = holdsRecords(f, kOldUsersDatLength, last);
    const bool current = holdsRecords(f, kUsersDatLength, last);
    if (old && current) {
        // A size both record lengths divide: the records tell.
        const bool readsOld = readsAsMembers(f, kOldUsersDatLength, last, [](std::string_view r) {
            const OldMemberRecord m = OldMemberRecord::decode(r);
            return std::pair{m.lastDate, m.lastTime};
        });
        const bool readsCurrent = readsAsMembers(f, kUsersDatLength, last, [](std::string_view r) {
            const MemberRecord m = MemberRecord::decode(r);
            return std::pair{m.lastDate, m.lastTime};
        });
        if (readsOld && !readsCurrent) return last;
        if (readsOld == readsCurrent)
            refuseConversion(std::string(kUsersDatName) +
                             " cannot be told apart: its size fits both the previous layout (185-byte records) "
                             "and the current one (767-byte records), and its records do not say which it is.");
    } else if (old) {
        return last;
    }
    if (current)
        refuseConversion(std::string(kUsersDatName) +
                         " is in the current layout already (767-byte records): the files were converted "
                         "before.");
    if (f.size % kOldUsersDatLength != 0) notWholeRecords(kUsersDatName, f, kOldUsersDatLength, kUsersDatLength);
    shortFile(kUsersDatName, "member", last, f.size / kOldUsersDatLength);
}

// The next free record of an old mail file: 2 for a file that is missing or empty.
long checkMailFile(const OldFileImage& f, std::string_view file, int currentLength, const char* what)
{
    if (!f.present || f.size == 0) return kFirstRecord;
    if (f.size < kOldMailLength)
        refuseConversion(std::string(file) + " is damaged: it is shorter than its header, record 1 (" +
                         std::to_string(f.size) + " bytes).");
    if (f.size % kOldMailLength != 0) notWholeRecords(file, f, kOldMailLength, currentLength);
    const std::string field = oldMailNextFree(f.bytes);
    if (allZero(recordOf(f, kOldMailLength, 1))) {
        if (f.size > kOldMailLength)
            refuseConversion(inRecord(file, 1) + " is blank, yet the file holds " +
                             std::to_string(f.size / kOldMailLength) + " records.");
        return kFirstRecord;
    }
    const auto nextFree = oldTextNumber(field);
    if (!nextFree)
        refuseConversion(inRecord(file, 1) + " is damaged: its next free record " + quoted(field) +
                         " is not a number (the current layout keeps it as a binary number: were the files "
                         "converted before?).");
    if (*nextFree < kFirstRecord)
        refuseConversion(inRecord(file, 1) + " is damaged: its next free record is " + std::to_string(*nextFree) +
                         ", before the first " + what + " record (2).");
    if (!holdsRecords(f, kOldMailLength, *nextFree - 1)) shortFile(file, what, *nextFree - 1, f.size / kOldMailLength);
    return *nextFree;
}

std::vector<OldLine> readLines(const OldFileImage& f, long nextFree)
{
    std::vector<OldLine> lines;
    lines.reserve(static_cast<std::size_t>(std::max(nextFree - kFirstRecord, 0L)));
    for (long n = kFirstRecord; n < nextFree; ++n) {
        const std::string_view record = recordOf(f, kOldMailLength, n);
        const std::string_view code = oldLineContinuation(record);
        const auto continuation = oldTextNumber(code);
        if (!continuation)
            refuseConversion(inRecord(kMsgsDatName, n) + " is damaged: its continuation code " + quoted(code) +
                             " is not a number.");
        lines.push_back({*continuation, oldLineText(record)});
    }
    return lines;
}

constexpr std::string_view kStars = "********************************";  // a name field of asterisks
static_assert(kStars.size() == kNameWidth);

// The names of the member records 2 to the last, one after the other, a deleted member's
// as asterisks: the messages name members in any order, and a lookup in 32 bytes a member
// stays in the processor's cache where one in the records' 185 goes out to memory.
std::vector<char> memberNames(const OldClub& club)
{
    std::vector<char> names;
    names.reserve(club.memberCount() * kNameWidth);
    for (long n = kFirstRecord; n <= club.lastMember(); ++n) {
        const std::string_view name = oldMemberName(club.memberRecord(n));
        const std::string_view shown = isDeletedName(name) ? kStars : name;
        names.insert(names.end(), shown.begin(), shown.end());
    }
    return names;
}

std::string_view resolve(const OldClub& club, std::string_view reference, long k, const char* role)
{
    const auto n = referencedRecord(reference);
    if (!n)
        refuseConversion(inRecord(kMsgsIdxName, k) + ": the " + role + " " + quoted(reference) +
                         " carries no record number after a dash.");
    const long last = club.lastMember();
    if (*n < kFirstRecord || *n > last)
        refuseConversion(inRecord(kMsgsIdxName, k) + ": the " + role + " " + quoted(reference) + " names " +
                         inRecord(kUsersDatName, *n) + ", which holds no member (" +
                         (last < kFirstRecord ? std::string("USERS.DAT holds none")
                                              : "the members are records 2 to " + std::to_string(last)) +
                         ").");
    return club.memberName(*n);
}

std::vector<OldMessage> readMessages(const OldFileImage& f, const OldClub& club)
{
    std::vector<OldMessage> messages;
    messages.reserve(static_cast<std::size_t>(std::max(club.messageNextFree - kFirstRecord, 0L)));
    const long lastLine = club.lineNextFree - 1;
    // Only the three fields looked at here, straight from the record's bytes.
    const FieldPlace firstLine = oldMessagePlace(&OldMessageRecord::firstLine),
                     from = oldMessagePlace(&OldMessageRecord::from), to = oldMessagePlace(&OldMessageRecord::to);
    for (long k = kFirstRecord; k < club.messageNextFree; ++k) {
        OldMessage m;
        m.record = recordOf(f, kOldMailLength, k);
        const std::string_view firstField = fieldAt(m.record, firstLine), fromField = fieldAt(m.record, from),
                               toField = fieldAt(m.record, to);
        const auto first = oldTextNumber(firstField);
        if (!first)
            refuseConversion(inRecord(kMsgsIdxName, k) + " is damaged: its first line " + quoted(firstField) +
                             " is not a number.");
        if (*first < kFirstRecord || *first > lastLine)
            refuseConversion(inRecord(kMsgsIdxName, k) + ": its text starts at " + inRecord(kMsgsDatName, *first) +
                             ", which is no line record (" +
                             (lastLine < kFirstRecord ? std::string("MSGS.DAT holds none")
                                                      : "the lines are records 2 to " + std::to_string(lastLine)) +
                             ").");
        m.firstLine = *first;
        m.from = resolve(club, fromField, k, "sender");
        if (withoutRecipient(toField)) {
            m.to = kStars;
            m.killed = true;
        } else {
            m.to = resolve(club, toField, k, "recipient");
        }
        messages.push_back(m);
    }
    return messages;
}

}  // namespace

OldClub readOldClub(const OldFiles& files)
{
    OldClub club;
    const long lastMember = checkUsersDat(files.usersDat, club.usersHeader);
    // checkUsersDat saw every one of them in the file.
    club.memberRecords = std::string_view(files.usersDat.bytes)
                             .substr(kOldUsersDatLength, static_cast<std::size_t>(lastMember - 1) * kOldUsersDatLength);

    club.lineNextFree = checkMailFile(files.msgsDat, kMsgsDatName, kMsgsDatLength, "line");
    club.messageNextFree = checkMailFile(files.msgsIdx, kMsgsIdxName, kMsgsIdxLength, "message");
    club.names = memberNames(club);
    club.lines = readLines(files.msgsDat, club.lineNextFree);
    club.messages = readMessages(files.msgsIdx, club);
    return club;
}

}  // namespace hw
