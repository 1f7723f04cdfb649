/*
 * Decodes the two mail files from their bytes and gathers disagreements as lines of text.
 * checkMailFiles reads the next-free numbers first because they bound its loops, and gives up
 * early only when one of them is unusable. It then walks the index in record order and follows
 * each message's text through MSGS.DAT. checkSentMail takes that result and compares it with the
 * messages known to have been sent. A file that can't be opened counts as empty.
 */
#include "tests/check/mail_check.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <tuple>

#include "tests/check/check_records.h"

namespace hw::check {

namespace {

constexpr std::size_t kIdxLength = 136, kDatLength = 104;

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string();
}

// An IEEE single, least significant byte first.
float single(const std::string& rec, std::size_t at)
{
    std::uint32_t bits = 0;
    // Shifting makes the result independent of the host's byte order, and the unsigned cast keeps
    // a byte of 0x80 or more from spreading its sign over the others. Bytes 00 00 00 40 give
    // 0x40000000, which is 2.0.
    for (std::size_t i = 0; i < 4; ++i) bits |= std::uint32_t{static_cast<unsigned char>(rec[at + i])} << (8 * i);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// A single holding a record number; -1 when it holds anything else.
long recordNumber(float v)
{
    // Up to 16777215 a single holds every whole number exactly. The tests come before the cast
    // because converting a NaN or an oversized float to long is undefined; 2.5 fails the floor
    // test.
    return std::isfinite(v) && v >= 0 && v <= 16777215.0f && std::floor(v) == v ? static_cast<long>(v) : -1;
}

std::string shown(float v)
{
    char s[32];
    std::snprintf(s, sizeof s, "%g", static_cast<double>(v));
    return s;
}

// Record 1's next free; a file never written reads as 2.
long nextFree(const std::string& name, const std::string& bytes, std::size_t length, std::vector<std::string>& problems)
{
    if (bytes.size() % length != 0)
        problems.push_back(name + " ends in part of a record: " + std::to_string(bytes.size()) + " bytes");
    if (bytes.empty()) return 2;
    const float v = single(record(bytes, length, 1), 0);
    const long n = recordNumber(v);
    // Catches the -1 of recordNumber as well as 0 and 1, since record 1 is the header and can't be
    // free. The -1 returned tells checkMailFiles to stop.
    if (n < 2) {
        problems.push_back(name + " next free " + shown(v) + " is no record number after record 1");
        return -1;
    }
    const long held = static_cast<long>(bytes.size() / length);
    // The division drops a partial last record, so 544 bytes of MSGS.IDX hold 4 records and allow
    // a next free of 5 at most. Records beyond next free are no problem.
    if (n - 1 > held)
        problems.push_back(name + " next free " + std::to_string(n) + " but the file holds " + std::to_string(held) +
                           " records");
    return n;
}

}  // namespace

MailFiles checkMailFiles(const std::string& dir, const std::set<std::string>& names)
{
    MailFiles m;
    auto& problems = m.problems;
    const std::string idx = fileBytes(dir + "/MSGS.IDX");
    const std::string dat = fileBytes(dir + "/MSGS.DAT");
    m.idxNextFree = nextFree("MSGS.IDX", idx, kIdxLength, problems);
    m.datNextFree = nextFree("MSGS.DAT", dat, kDatLength, problems);
    if (m.idxNextFree < 0 || m.datNextFree < 0) return m;

    long expectedFirst = 2;  // where the next text starts when the texts follow one another
    for (long k = 2; k < m.idxNextFree; ++k) {
        const std::string r = record(idx, kIdxLength, k);
        Message msg;
        msg.recNo = k;
        msg.from = field(r, 8, 32);
        msg.to = field(r, 40, 32);
        msg.date = field(r, 72, 10);
        msg.time = field(r, 82, 5);
        msg.subject = field(r, 87, 45);
        msg.state = single(r, 132);
        const std::string at = "MSGS.IDX record " + std::to_string(k);
        if (names.count(msg.from) == 0) problems.push_back(at + " is from \"" + msg.from + "\", who is no member");
        if (names.count(msg.to) == 0) problems.push_back(at + " is to \"" + msg.to + "\", who is no member");
        if (msg.state != 0.0f && msg.state != 1.0f && msg.state != 3.0f)
            problems.push_back(at + " has state " + shown(msg.state));
        const float first = single(r, 4);
        msg.firstLine = recordNumber(first);
        // A message with an unusable start is still kept, without lines, so that checkSentMail can
        // count it. expectedFirst stays as it was, and the next message is measured against the
        // last text that could be followed.
        if (msg.firstLine < 2 || msg.firstLine >= m.datNextFree) {
            problems.push_back(at + " starts its text at MSGS.DAT record " + shown(first) + ", with next free " +
                               std::to_string(m.datNextFree));
            m.messages.push_back(std::move(msg));
            continue;
        }
        if (msg.firstLine != expectedFirst)
            problems.push_back(at + " starts its text at MSGS.DAT record " + std::to_string(msg.firstLine) +
                               (msg.firstLine < expectedFirst ? ", inside the text before it, which ends at "
                                                              : ", after a gap from ") +
                               std::to_string(expectedFirst));
        long line = msg.firstLine;
        bool ended = false;
        // A text starting at 2 whose records 2 and 3 continue with 99999 and whose record 4 holds
        // 0 gives three lines, endLine 5 and expectedFirst 5.
        for (; line < m.datNextFree; ++line) {
            const std::string l = record(dat, kDatLength, line);
            msg.lines.push_back(field(l, 8, 96));
            const float more = single(l, 4);
            if (more != 0.0f && more != 99999.0f)
                problems.push_back("MSGS.DAT record " + std::to_string(line) + " continues with " + shown(more));
            // Written as a negation so that a NaN ends the text too. An unknown positive value has
            // been reported above but still counts as "more follows".
            if (!(more > 0)) {
                ended = true;
                break;
            }
        }
        if (!ended) problems.push_back(at + "'s text runs to MSGS.DAT's next free " + std::to_string(m.datNextFree));
        // After the break `line` is still on the last line, hence the + 1; when the text ran out,
        // it already equals datNextFree.
        msg.endLine = ended ? line + 1 : line;
        // The maximum keeps a message that starts inside an earlier text from pulling the
        // expectation back: after a text ending at 10, one from 4 to 6 leaves it at 10.
        expectedFirst = std::max(expectedFirst, msg.endLine);
        m.messages.push_back(std::move(msg));
    }
    return m;
}

std::vector<std::string> checkSentMail(const MailFiles& mail, const std::vector<SentMessage>& sent)
{
    std::vector<std::string> problems;
    using Key = std::tuple<std::string, std::string, std::string>;
    // Sender, recipient and subject are a message's whole identity here, so two sent messages
    // alike in all three would be reported as stored twice. The pointers lead into mail.messages,
    // which must not change meanwhile.
    std::map<Key, std::vector<const Message*>> stored;
    for (const Message& m : mail.messages) stored[{m.from, m.to, m.subject}].push_back(&m);
    std::set<Key> known;
    for (const SentMessage& s : sent) {
        const Key key{s.from, s.to, s.subject};
        // Noted before any `continue`, so a message already reported as duplicated is not also
        // reported as sent by nobody.
        known.insert(key);
        const auto found = stored.find(key);
        const std::size_t n = found == stored.end() ? 0 : found->second.size();
        const std::string what = "the message from " + s.from + " to " + s.to + " about \"" + s.subject + "\"";
        // No copy is accepted if the message was uncertain or killed; more than one never is.
        if (n > 1 || (n == 0 && s.certain && !s.killed)) {
            problems.push_back(what + " is stored " + std::to_string(n) + " times");
            continue;
        }
        // The stored lines were cut to 96 characters and lost their trailing blanks, so the sent
        // lines must be in that form to compare equal.
        if (n == 1 && found->second.front()->lines != s.lines)
            problems.push_back(what + " (MSGS.IDX record " + std::to_string(found->second.front()->recNo) +
                               ") does not hold the text sent");
    }
    for (const auto& [key, messages] : stored)
        if (known.count(key) == 0)
            for (const Message* m : messages)
                problems.push_back("MSGS.IDX record " + std::to_string(m->recNo) + " holds a message nobody sent: from " +
                                   m->from + " to " + m->to + " about \"" + m->subject + "\"");
    return problems;
}

}  // namespace hw::check
