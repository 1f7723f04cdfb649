// The soak's reader of the mail files (tests/check/mail_check.h) against files the door's
// writer made, then damaged a byte range at a time: each damage is found and named.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>

#include "datafiles/mail_files.h"
#include "test_records.h"
#include "tests/check/mail_check.h"

namespace hw {
namespace {

// Shifting the bits out by hand gives the low byte first on any machine, and keeps the expected
// bytes independent of the code under test. For example, 2 has the bits 40000000 and becomes 00 00
// 00 40.
std::string single(float v)
{
    const auto bits = std::bit_cast<std::uint32_t>(v);
    std::string s;
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
    return s;
}

// The members the checker is told of; a sender or recipient outside this set is a problem.
const std::set<std::string> kNames = {"ROSE RED", "SAM SPADE"};

// The date and time are left out, so they play no part in matching what was sent with what is
// stored. The last field, certain, says that the message must be in the files.
check::SentMessage sentOf(const NewMessage& m) { return {m.from, m.to, m.subject, m.lines, true}; }

// Three messages: two lines, one, three (MSGS.DAT records 2-3, 4, 5-7).
std::vector<NewMessage> threeMessages()
{
    return {{"ROSE RED", "SAM SPADE", "07-04-1993", "21:07", "Supper", {"Friday?", "At eight."}},
            {"SAM SPADE", "ROSE RED", "07-04-1993", "21:09", "Re: Supper", {"Yes."}},
            {"ROSE RED", "SAM SPADE", "07-05-1993", "08:00", "Where", {"The corner", "table", "by the window."}}};
}

// Both headers have to exist before the first store, which reads the next free record from them.
// The files are closed on return, so a test can then rewrite them whole.
void storeAll(FileLayer& files, const test::TempDir& d, const std::vector<NewMessage>& messages)
{
    RecordFile dat(files, d.file("MSGS.DAT"), kMsgsDatLength), idx(files, d.file("MSGS.IDX"), kMsgsIdxLength);
    ensureMailHeader(dat);
    ensureMailHeader(idx);
    for (const NewMessage& m : messages) storeMessage(dat, idx, m);
}

// Writes `bytes` over the file at record `n` (from 1), `offset` bytes in.
void overwrite(const test::TempDir& d, const char* name, std::size_t length, std::size_t n, std::size_t offset,
               const std::string& bytes)
{
    // As many bytes are replaced as are given, so the file keeps its size while the range lies
    // inside it. Record 3 of MSGS.IDX at offset 132 is byte 2 * 136 + 132 = 404.
    std::string file = d.bytes(name);
    file.replace((n - 1) * length + offset, bytes.size(), bytes);
    d.put(name, file);
}

TEST(MailCheck, FilesTheDoorWroteAgreeAndHoldWhatWasSent)
{
    FileLayer files;
    test::TempDir d;
    const auto messages = threeMessages();
    storeAll(files, d, messages);
    const check::MailFiles mail = check::checkMailFiles(d.file(""), kNames);
    EXPECT_EQ(mail.problems, std::vector<std::string>{});
    ASSERT_EQ(mail.messages.size(), 3u);
    // The header and six lines fill records 1 to 7.
    EXPECT_EQ(mail.datNextFree, 8);
    EXPECT_EQ(mail.messages[2].lines, messages[2].lines);
    std::vector<check::SentMessage> sent;
    for (const NewMessage& m : messages) sent.push_back(sentOf(m));
    EXPECT_EQ(check::checkSentMail(mail, sent), std::vector<std::string>{});
    // A message that may not have been saved may be there, or not.
    sent[1].certain = false;
    EXPECT_EQ(check::checkSentMail(mail, sent), std::vector<std::string>{});
    // This one was never stored, and being uncertain it may be missing without a problem.
    sent.push_back({"SAM SPADE", "ROSE RED", "Lost", {"x"}, false});
    EXPECT_EQ(check::checkSentMail(mail, sent), std::vector<std::string>{});
}

TEST(MailCheck, EveryDamageIsNamed)
{
    FileLayer files;
    // Builds the damage for a row. The captures are copies, because the bytes passed in are
    // temporaries that are gone by the time the damage is done. In MSGS.IDX the first line is at
    // offset 4, the sender at 8, the recipient at 40 and the state at 132.
    const auto idx = [](std::size_t n, std::size_t at, const std::string& b) {
        return [=](const test::TempDir& d) { overwrite(d, "MSGS.IDX", 136, n, at, b); };
    };
    // A line record has the next free record at offset 0, the continuation code at 4 and the text
    // from 8.
    const auto dat = [](std::size_t n, std::size_t at, const std::string& b) {
        return [=](const test::TempDir& d) { overwrite(d, "MSGS.DAT", 104, n, at, b); };
    };
    // The rows rely on where the three messages lie. The third has its text in records 5 to 7, so
    // a next free of 6 cuts it short, a start at 6 leaves record 5 to nobody, and a continuation
    // in record 7 leads on to the unused record 8. Record 3 is the first message's second line, so
    // a second message starting there shares it. Seven records of 104 bytes and one stray byte
    // make 729.
    const struct {
        const char* what;
        std::function<void(const test::TempDir&)> damage;
        const char* found;
    } cases[] = {
        {"index next free past the file", idx(1, 0, single(6)), "MSGS.IDX next free 6 but the file holds 4 records"},
        {"index next free NaN", idx(1, 0, single(std::nanf(""))), "MSGS.IDX next free nan is no record number"},
        {"text next free before the last line", dat(1, 0, single(6)), "MSGS.IDX record 4's text runs to"},
        {"a part record", [](const test::TempDir& d) { d.put("MSGS.DAT", d.bytes("MSGS.DAT") + "x"); },
         "MSGS.DAT ends in part of a record: 729 bytes"},
        {"a state never written", idx(3, 132, single(2)), "MSGS.IDX record 3 has state 2"},
        {"a sender nobody knows", idx(2, 8, "NOBODY    "), "MSGS.IDX record 2 is from \"NOBODY\", who is no member"},
        {"a recipient nobody knows", idx(4, 40, "X"), "MSGS.IDX record 4 is to \"XAM SPADE\", who is no member"},
        {"a chain that never ends", dat(7, 4, single(99999)), "MSGS.IDX record 4's text runs to MSGS.DAT's next free 8"},
        {"a line shared", idx(3, 4, single(3)), "record 3 starts its text at MSGS.DAT record 3, inside the text"},
        {"a gap", idx(4, 4, single(6)), "record 4 starts its text at MSGS.DAT record 6, after a gap from 5"},
        {"a first line at no record", idx(2, 4, single(1.5f)), "record 2 starts its text at MSGS.DAT record 1.5"},
        {"a continuation never written", dat(2, 4, single(7)), "MSGS.DAT record 2 continues with 7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir d;
        storeAll(files, d, threeMessages());
        c.damage(d);
        const std::vector<std::string> problems = check::checkMailFiles(d.file(""), kNames).problems;
        std::string all;
        for (const std::string& p : problems) all += p + "\n";
        // One damage may upset several checks, so the expected problem only has to be among those
        // found.
        EXPECT_NE(all.find(c.found), std::string::npos) << all;
    }
}

TEST(MailCheck, SendsMissingDoubledOrChangedAreNamed)
{
    FileLayer files;
    test::TempDir d;
    auto messages = threeMessages();
    // The second message is stored twice and the third not at all.
    storeAll(files, d, {messages[0], messages[1], messages[1]});
    const check::MailFiles mail = check::checkMailFiles(d.file(""), kNames);
    ASSERT_EQ(mail.problems, std::vector<std::string>{});
    // Changed only after the store, so the files hold "At eight." while the list of sent messages
    // says "At nine."
    messages[0].lines[1] = "At nine.";
    const std::vector<std::string> problems =
        check::checkSentMail(mail, {sentOf(messages[0]), sentOf(messages[1]), sentOf(messages[2])});
    // The whole list is compared, so a problem too many fails the test as well, and so does
    // another order.
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "the message from ROSE RED to SAM SPADE about \"Supper\" (MSGS.IDX record 2) does not "
                            "hold the text sent",
                            "the message from SAM SPADE to ROSE RED about \"Re: Supper\" is stored 2 times",
                            "the message from ROSE RED to SAM SPADE about \"Where\" is stored 0 times"}));
    // With only the first message given as sent, both copies of the second are unaccounted for;
    // the later copy, record 4, is reported last.
    EXPECT_EQ(check::checkSentMail(mail, {sentOf(messages[0])}).back(),
              "MSGS.IDX record 4 holds a message nobody sent: from SAM SPADE to ROSE RED about \"Re: Supper\"");
}

}  // namespace
}  // namespace hw
