/*
 * Reads the member files and the call log whole, decodes their records by fixed offsets and
 * gathers disagreements as lines of text. In checkMemberFiles the header of USERS.DAT gives
 * highestRec, which bounds the member loops. Each member is compared with the same record number
 * in the index and match files, then looked up by name, and the names collected on the way serve
 * to check the log. checkDoorDirectory runs this before the mail check, which needs those names,
 * and joins the problems of both; describe flattens the result into one string.
 */
#include "tests/check/member_check.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <set>

#include "tests/check/check_records.h"

namespace hw::check {

namespace {

constexpr std::size_t kUsersLength = 767, kIndexLength = 36, kMatchLength = 257, kLogLength = 79;

std::optional<std::string> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A text number: its digits, blanks ignored; anything else is a problem.
long textNumber(const std::string& text, const std::string& what, std::vector<std::string>& problems)
{
    long v = 0;
    for (unsigned char c : text) {
        // Blanks are skipped wherever they stand, so " 12 " and "1 2" both read as 12. Zero bytes
        // are skipped too, because record() pads with them, and a field past the end of the file
        // reads as 0. A minus sign is a problem like any letter.
        if (c >= '0' && c <= '9') v = v * 10 + (c - '0');
        else if (c != ' ' && c != '\0') {
            problems.push_back(what + " is not a number: \"" + text + "\"");
            return 0;
        }
    }
    return v;
}

int int16(const std::string& rec, std::size_t at)
{
    // Low byte first, then read as two's complement: FF 7F gives 32767, and FF FF gives 65535,
    // which becomes -1.
    const int v = static_cast<unsigned char>(rec[at]) | static_cast<unsigned char>(rec[at + 1]) << 8;
    return v >= 0x8000 ? v - 0x10000 : v;
}

void wholeRecords(const std::string& name, const std::string& bytes, std::size_t length,
                  std::vector<std::string>& problems)
{
    if (bytes.size() % length != 0)
        problems.push_back(name + " ends in part of a record: " + std::to_string(bytes.size()) + " bytes");
}

}  // namespace

MemberFiles checkMemberFiles(const std::string& dir)
{
    MemberFiles m;
    auto& problems = m.problems;
    // A file that can't be opened is treated as an empty one, and the tests for emptiness below
    // then give it the values of a new file.
    const std::string users = fileBytes(dir + "/USERS.DAT").value_or("");
    const std::string index = fileBytes(dir + "/USERS.IDX").value_or("");
    const std::string match = fileBytes(dir + "/MATCH.DAT").value_or("");
    const std::string log = fileBytes(dir + "/USER.LOG").value_or("");
    wholeRecords("USERS.DAT", users, kUsersLength, problems);
    wholeRecords("USERS.IDX", index, kIndexLength, problems);
    wholeRecords("MATCH.DAT", match, kMatchLength, problems);
    wholeRecords("USER.LOG", log, kLogLength, problems);

    // A file never written reads as a new one.
    const std::string header = record(users, kUsersLength, 1);
    // The header of an empty file is all zero bytes, which suits the two counts but would make
    // highestRec 0 and fail the range test. Next free 2 and highest record 1 describe a file with
    // no members and satisfy the checks that follow.
    const bool usersNew = users.empty();
    m.nextFree = usersNew ? 2 : textNumber(header.substr(0, 6), "nextFree", problems);
    m.totalCalls = textNumber(header.substr(6, 6), "totalCalls", problems);
    m.memberCount = textNumber(header.substr(12, 6), "memberCount", problems);
    m.highestRec = usersNew ? 1 : textNumber(header.substr(34, 6), "highestRec", problems);
    // The value bounds the loops and is compared with 16-bit record numbers in the index, which
    // end at 32767. Out of range, the check ends here with no members and no calls listed.
    if (m.highestRec < 1 || m.highestRec > 32767) {
        problems.push_back("highestRec " + std::to_string(m.highestRec) + " is no record number");
        return m;
    }
    if (m.nextFree != m.highestRec + 1)
        problems.push_back("nextFree " + std::to_string(m.nextFree) + " after highestRec " +
                           std::to_string(m.highestRec));

    std::set<std::string> names;
    for (long n = 2; n <= m.highestRec; ++n) {
        const std::string u = record(users, kUsersLength, n);
        Member member;
        member.recNo = static_cast<int>(n);
        member.name = field(u, 0, 32);
        member.city = field(u, 32, 30);
        member.password = field(u, 62, 12);
        member.lastDate = field(u, 74, 10);
        member.lastTime = field(u, 84, 5);
        // From here the fields are kept raw where blanks may matter. They fill the record without
        // a gap: answers from 89, read count from 164, then eight bio lines of 75 from 167, ending
        // at 767, the record length.
        member.answers = u.substr(89, 75);
        member.readCount = u.substr(164, 3);
        for (std::size_t line = 0; line < 8; ++line) member.bio.push_back(field(u, 167 + 75 * line, 75));
        const std::string mr = record(match, kMatchLength, n);
        // 75 answers of 3 bytes after the 32-byte name end at 257, the length of a match record.
        for (std::size_t i = 0; i < 75; ++i) member.matchAnswers.push_back(mr.substr(32 + 3 * i, 3));
        const std::string at = " in record " + std::to_string(n);
        // A record past the end of the file comes back as zero bytes, which field() does not
        // strip, so the name isn't empty and the search for a zero byte is what catches it.
        if (member.name.empty() || member.name.find('\0') != std::string::npos)
            problems.push_back("USERS.DAT counts a member" + at + " that holds nobody");
        // The set does two jobs: a failed insert reveals a duplicate, and the log check below
        // looks names up in it. The duplicate is still listed as a member.
        if (!names.insert(member.name).second) problems.push_back(member.name + " is stored twice (again" + at + ")");
        const std::string ir = record(index, kIndexLength, n);
        // The names are compared as raw 32-byte fields, so a difference in padding counts as well.
        // The last two bytes of an index record must hold its own record number.
        if (ir.substr(2, 32) != u.substr(0, 32) || int16(ir, 34) != n)
            problems.push_back("USERS.IDX does not hold " + member.name + at);
        if (mr.substr(0, 32) != u.substr(0, 32)) problems.push_back("MATCH.DAT does not hold " + member.name + at);
        m.members.push_back(std::move(member));
    }
    if (m.memberCount != m.highestRec - 1)
        problems.push_back("memberCount " + std::to_string(m.memberCount) + " for " +
                           std::to_string(m.highestRec - 1) + " members");

    // The log-on scan: the first index record naming the caller whose member record agrees.
    for (const Member& member : m.members) {
        // Stays 0 when no record matches. If a name stands in records 3 and 7 of both files, the
        // scan for the member at 7 stops at 3, and that is reported.
        int found = 0;
        for (long n = 2; n <= m.highestRec && found == 0; ++n)
            if (field(record(index, kIndexLength, n), 2, 32) == member.name &&
                field(record(users, kUsersLength, n), 0, 32) == member.name)
                found = static_cast<int>(n);
        m.foundAt[member.name] = found;
        if (found != member.recNo)
            problems.push_back("the log-on finds " + member.name + " at record " + std::to_string(found) +
                               " rather than " + std::to_string(member.recNo));
    }

    // Record 1 of the index and the match file: read by the utility's packs as the last
    // record to keep. A new file that no member reached yet may be empty.
    m.indexHighest = index.empty() ? 1 : int16(record(index, kIndexLength, 1), 0);
    m.matchLast = match.empty() ? 1 : textNumber(record(match, kMatchLength, 1).substr(0, 6), "MATCH.DAT last", problems);
    // Two values pass: with highestRec 12, both 12 and 13 are accepted. 11 would leave the last
    // member outside what a pack keeps.
    for (const auto& [name, value] : {std::pair<const char*, long>{"USERS.IDX highest", m.indexHighest},
                                      std::pair<const char*, long>{"MATCH.DAT last", m.matchLast}})
        if (value < m.highestRec || value > m.highestRec + 1)
            problems.push_back(std::string(name) + " " + std::to_string(value) + " with highestRec " +
                               std::to_string(m.highestRec));

    const std::string logTop = record(log, kLogLength, 1);
    const int last = log.empty() ? 1 : int16(logTop, 0);
    // An empty log has 1 here, meaning no calls yet. Zero or a negative number can't bound the
    // loop, so the check ends with the calls left empty.
    if (last < 1) {
        problems.push_back("USER.LOG last " + std::to_string(last));
        return m;
    }
    for (long n = 2; n <= last; ++n) {
        // If the log is shorter than its count says, the name read is all zero bytes, which is no
        // real member's, so the lacking records are reported too.
        const std::string r = record(log, kLogLength, n);
        const std::string name = field(r, 2, 32);
        m.calls.push_back(name);
        if (names.count(name) == 0) problems.push_back("USER.LOG record " + std::to_string(n) + " logs \"" + name +
                                                        "\", who is no member");
    }
    // The first call is in record 2, so a last record of 41 means 40 calls: a total of 39 is
    // reported, 40 or more is accepted. At 32767 the 16-bit field is at its top and the comparison
    // is skipped.
    if (last < 32767 && m.totalCalls < last - 1)
        problems.push_back(std::to_string(last - 1) + " calls logged but " + std::to_string(m.totalCalls) +
                           " counted");
    return m;
}

// The problems, indexHighest and matchLast are left out, so directories that differ only in those
// give the same text.
std::string describe(const MemberFiles& m)
{
    std::string s = "next free " + std::to_string(m.nextFree) + ", calls " + std::to_string(m.totalCalls) +
                    ", members " + std::to_string(m.memberCount) + ", highest " + std::to_string(m.highestRec) + "\n";
    for (const Member& member : m.members) {
        s += std::to_string(member.recNo) + ": " + member.name + " | " + member.city + " | " + member.password + " | " +
             member.lastDate + " " + member.lastTime + " | " + member.answers + " | " + member.readCount;
        for (const std::string& line : member.bio) s += " | " + line;
        s += " |";
        for (const std::string& a : member.matchAnswers) s += a;
        const auto found = m.foundAt.find(member.name);
        s += " | found at " + std::to_string(found == m.foundAt.end() ? 0 : found->second) + "\n";
    }
    for (const std::string& call : m.calls) s += "call: " + call + "\n";
    return s;
}

std::vector<std::string> checkDoorDirectory(const std::string& dir, const std::vector<SentMessage>* sent)
{
    const MemberFiles members = checkMemberFiles(dir);
    std::vector<std::string> problems = members.problems;
    // SYSOP may send and receive mail without a member record. After an early end of
    // checkMemberFiles this is the only name, and mail from or to anyone else is then reported as
    // well.
    std::set<std::string> names = {"SYSOP"};
    for (const Member& m : members.members) names.insert(m.name);
    const MailFiles mail = checkMailFiles(dir, names);
    problems.insert(problems.end(), mail.problems.begin(), mail.problems.end());
    // With a null `sent` the mail is checked only against itself and the members, not against what
    // callers typed.
    if (sent) {
        const std::vector<std::string> more = checkSentMail(mail, *sent);
        problems.insert(problems.end(), more.begin(), more.end());
    }
    return problems;
}

}  // namespace hw::check
