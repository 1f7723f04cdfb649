// Storing, counting and reading mail against bytes built by hand, after a failure or a
// kill at every step of a store, and on damaged files.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "datafiles/mail_files.h"
#include "platform/failure.h"
#include "platform/file_layer.h"
#include "test_records.h"

namespace hw {
namespace {

using test::pad;
using test::recordOf;
using test::zeros;

// Gives the four bytes of a single, low byte first, without using the code under test: 5 has the
// bits 40A00000 and becomes 00 00 A0 40.
std::string single(float v)
{
    const auto bits = std::bit_cast<std::uint32_t>(v);
    std::string s;
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
    return s;
}

// The tag marks the subject and every line, so text that ends up in another message is recognised.
// With two lines and tag "a" the subject is "Subject a" and the lines are "a 1" and "a 2".
NewMessage message(const std::string& to, int lines, const std::string& tag = "line")
{
    NewMessage m{"ROSE RED", to, "07-04-1993", "21:07", "Subject " + tag, {}};
    for (int i = 1; i <= lines; ++i) m.lines.push_back(tag + " " + std::to_string(i));
    return m;
}

// Both mail files, open and with a header, until the end of the scope. Files that already hold
// messages keep them, which lets the tests close the pair and open it again between stores.
struct MailPair {
    MailPair(FileLayer& files, const test::TempDir& d)
        : dat(files, d.file("MSGS.DAT"), kMsgsDatLength), idx(files, d.file("MSGS.IDX"), kMsgsIdxLength)
    {
        ensureMailHeader(dat);
        ensureMailHeader(idx);
    }
    RecordFile dat, idx;
};

TEST(MailFiles, StoredMessagesAreTheRecordsTheLayoutDefines)
{
    FileLayer files;
    test::TempDir d;
    {
        MailPair mail(files, d);
        // In an empty file the next free record is 2, since the header itself is record 1.
        EXPECT_EQ(d.bytes("MSGS.DAT"), single(2) + zeros(100));
        EXPECT_EQ(d.bytes("MSGS.IDX"), single(2) + zeros(132));
        // A store returns the message's record in MSGS.IDX, not where its text starts.
        EXPECT_EQ(storeMessage(mail.dat, mail.idx, message("SAM SPADE", 2, "a")), 2);
        EXPECT_EQ(storeMessage(mail.dat, mail.idx, message("ROSE RED", 1, "b")), 3);
    }
    const std::string dat = d.bytes("MSGS.DAT"), idx = d.bytes("MSGS.IDX");
    ASSERT_EQ(dat.size(), 4u * 104);
    // Three lines are stored in records 2 to 4, so the next free is 5.
    EXPECT_EQ(recordOf(dat, 104, 1), single(5) + zeros(100));
    // Every line of a message carries the file's next free after that message.
    EXPECT_EQ(recordOf(dat, 104, 2), single(4) + single(99999) + pad("a 1", 96));
    // The continuation code is 99999 while another line follows, and 0 on a message's last line.
    EXPECT_EQ(recordOf(dat, 104, 3), single(4) + single(0) + pad("a 2", 96));
    EXPECT_EQ(recordOf(dat, 104, 4), single(5) + single(0) + pad("b 1", 96));
    ASSERT_EQ(idx.size(), 3u * 136);
    EXPECT_EQ(recordOf(idx, 136, 1), single(4) + zeros(132));
    // The fields add up to the record's 136 bytes: 4 + 4 + 32 + 32 + 10 + 5 + 45 + 4.
    EXPECT_EQ(recordOf(idx, 136, 2), zeros(4) + single(2) + pad("ROSE RED", 32) + pad("SAM SPADE", 32) + "07-04-1993" +
                                         "21:07" + pad("Subject a", 45) + single(0));
    EXPECT_EQ(recordOf(idx, 136, 3).substr(4, 4), single(4));
}

TEST(MailFiles, CountsAndTextFollowTheStatesAndChains)
{
    FileLayer files;
    test::TempDir d;
    MailPair mail(files, d);
    storeMessage(mail.dat, mail.idx, message("SAM SPADE", 3, "a"));
    storeMessage(mail.dat, mail.idx, message("SAM SPADE", 1, "b"));
    storeMessage(mail.dat, mail.idx, message("SAM SPADE", 1, "c"));
    storeMessage(mail.dat, mail.idx, message("ROSE RED", 1, "d"));
    // Message "b" is record 3 and "c" is record 4, since the first message stands at record 2.
    setMessageState(mail.idx, 3, kStateRead);
    setMessageState(mail.idx, 4, kStateKilled);
    const MailCounts sam = countMail(mail.idx, "SAM SPADE");
    // Of the three messages to this member, "a" is still new, "b" has been read and counts as
    // saved, and the killed "c" counts nowhere. Pending is the sum of the other two.
    EXPECT_EQ(sam.fresh, 1);
    EXPECT_EQ(sam.saved, 1);
    EXPECT_EQ(sam.pending, 2);
    // The whole name has to match, not just its beginning.
    EXPECT_EQ(countMail(mail.idx, "SAM").pending, 0);
    EXPECT_EQ(readMessageText(mail.dat, readMessage(mail.idx, 2)), (std::vector<std::string>{"a 1", "a 2", "a 3"}));
    // The killed message's line keeps its place: the texts take records 2 to 4, 5 and 6, so "d" is
    // read from record 7.
    EXPECT_EQ(readMessageText(mail.dat, readMessage(mail.idx, 5)), (std::vector<std::string>{"d 1"}));
}

// Reads the pair as a reader of this test's own and checks every invariant a reader
// relies on: the messages are whole, their texts follow each other without a gap from
// record 2, and the lines are each message's own.
void expectConsistent(FileLayer& files, const test::TempDir& d, const std::vector<std::string>& tags)
{
    // Opens the files without writing headers, so the check sees them just as the store left them.
    RecordFile dat(files, d.file("MSGS.DAT"), kMsgsDatLength), idx(files, d.file("MSGS.IDX"), kMsgsIdxLength);
    const long k = readMailNextFree(idx);
    // Next free is one past the last message and messages begin at record 2, hence the 2 added to
    // their number. A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_EQ(k, static_cast<long>(tags.size()) + 2);
    long expectedFirst = 2;
    for (long m = 2; m < k; ++m) {
        const MessageIndexRecord rec = readMessage(idx, m);
        const std::string& tag = tags[static_cast<std::size_t>(m - 2)];
        EXPECT_EQ(rec.subject, "Subject " + tag);
        EXPECT_EQ(rec.firstLine, static_cast<float>(expectedFirst));
        const auto text = readMessageText(dat, rec);
        ASSERT_EQ(text.size(), 2u);
        EXPECT_EQ(text[0], tag + " 1");
        EXPECT_EQ(text[1], tag + " 2");
        // Works only for messages of two lines, which is what the tests that call this store.
        expectedFirst += 2;
    }
}

// Counts the changes to files that one store makes, so the test below can stop at each in turn.
// The faults are cleared after the first store to leave its writes, and those of the headers, out
// of the count.
long changesOfAStore(FileLayer& files)
{
    test::TempDir d;
    MailPair mail(files, d);
    storeMessage(mail.dat, mail.idx, message("SAM SPADE", 2, "a"));
    files.faults.clear();
    storeMessage(mail.dat, mail.idx, message("SAM SPADE", 2, "b"));
    return files.faults.changesSeen();
}

// A store that fails or is killed at any of its writes leaves the message out entirely, and
// the next store puts its own text right after the last message's, or at record 2 when
// the stopped store was to be the first message.
TEST(MailFiles, AStoreStoppedAtAnyWriteLeavesTheFilesAsBeforeOrAfter)
{
    FileLayer files;
    const long steps = changesOfAStore(files);
    // Keeps the loops below from passing with little or nothing to stop.
    ASSERT_GE(steps, 4);
    for (int before = 0; before < 2; ++before) {
        const std::vector<std::string> kept = before ? std::vector<std::string>{"a"} : std::vector<std::string>{};
        // The tags expected once one more message has been stored after those kept.
        const auto with = [&](const std::string& tag) {
            std::vector<std::string> tags = kept;
            tags.push_back(tag);
            return tags;
        };
        for (int kill = 0; kill < 2; ++kill) {
            for (long step = 1; step <= steps; ++step) {
                SCOPED_TRACE(std::to_string(before) + " before, " + (kill ? "kill at " : "failure at ") +
                             std::to_string(step));
                test::TempDir d;
                {
                    // This scope closes the files before the fault is planned, so the first
                    // message is stored whole.
                    MailPair mail(files, d);
                    if (before) storeMessage(mail.dat, mail.idx, message("SAM SPADE", 2, "a"));
                }
                if (kill) {
                    const pid_t pid = ::fork();
                    ASSERT_GE(pid, 0);
                    if (pid == 0) {
                        // The child opens its own pair before the fault is planned. Opening makes
                        // the headers sure, and a change made there would shift the step away from
                        // the store.
                        MailPair mail(files, d);
                        files.faults.plan({step, FaultKind::Exit, 0, 42});
                        storeMessage(mail.dat, mail.idx, message("SAM SPADE", 2, "b"));
                        ::_exit(0);
                    }
                    int status = 0;
                    ::waitpid(pid, &status, 0);
                    // Makes sure the child ended by exiting and not by a signal.
                    ASSERT_TRUE(WIFEXITED(status));
                } else {
                    MailPair mail(files, d);
                    files.faults.plan({step, FaultKind::ShortWrite, 28});
                    EXPECT_THROW(storeMessage(mail.dat, mail.idx, message("SAM SPADE", 2, "b")), Failure);
                    // Cleared at once, so that the checks and the next store run without a fault.
                    files.faults.clear();
                }
                {
                    RecordFile idx(files, d.file("MSGS.IDX"), kMsgsIdxLength);
                    // The header of MSGS.IDX decides whether the message counts. Each message
                    // raises its next free by one from 2, so with one message kept, 4 means the
                    // new one is in and 3 means it is not.
                    const bool stored = readMailNextFree(idx) == static_cast<long>(kept.size()) + 3;
                    if (stored) {
                        expectConsistent(files, d, with("b"));
                        continue;
                    }
                }
                // Lines the stopped store left in MSGS.DAT do not matter here, as long as no
                // message leads to them.
                expectConsistent(files, d, kept);
                {
                    MailPair mail(files, d);
                    // The next store has to put its text where the stopped one began. Had it gone
                    // on after the abandoned lines, the first line expected below would not match.
                    storeMessage(mail.dat, mail.idx, message("SAM SPADE", 2, "c"));
                }
                expectConsistent(files, d, with("c"));
            }
        }
    }
}

TEST(MailFiles, DamagedHeadersAreRefusedBeforeAnythingIsWritten)
{
    FileLayer files;
    // No number, a negative one, a fraction, infinity, and 1, which is the header's own record.
    const float cases[] = {std::nanf(""), -3.0f, 2.5f, std::numeric_limits<float>::infinity(), 1.0f};
    for (float bad : cases) {
        SCOPED_TRACE(bad);
        test::TempDir d;
        d.put("MSGS.IDX", single(bad) + zeros(132));
        d.put("MSGS.DAT", single(2) + zeros(100));
        // Opened directly and not as a MailPair, so that it is the store itself that meets the
        // damaged header.
        RecordFile dat(files, d.file("MSGS.DAT"), kMsgsDatLength), idx(files, d.file("MSGS.IDX"), kMsgsIdxLength);
        try {
            storeMessage(dat, idx, message("SAM SPADE", 1));
            ADD_FAILURE() << "stored after a damaged header";
        } catch (const Failure& f) {
            EXPECT_EQ(f.code, static_cast<int>(ErrorCode::BadRecordNumber));
        }
        EXPECT_EQ(d.bytes("MSGS.IDX"), single(bad) + zeros(132));
        // The header of MSGS.DAT is sound, yet no line may be written there: the index has to be
        // checked before the text goes in.
        EXPECT_EQ(d.bytes("MSGS.DAT"), single(2) + zeros(100));
    }
}

TEST(MailFiles, ScansAndChainsStopAtTheEndOfWhatTheFilesHold)
{
    FileLayer files;
    test::TempDir d;
    // A next free far past the end, and one message whose every line says more follows.
    MessageIndexRecord m;
    // The state is left at its default, which the count below takes as new.
    m.firstLine = 2;
    m.to = "SAM SPADE";
    d.put("MSGS.IDX", single(16000000) + zeros(132) + m.encode());
    std::string dat = single(5) + zeros(100);
    // Six line records reach to record 7, but the next free is 5, so the text ends after records
    // 2, 3 and 4 although each says that more follows.
    for (int i = 0; i < 6; ++i) dat += single(5) + single(99999) + pad("x", 96);
    d.put("MSGS.DAT", dat);
    RecordFile datFile(files, d.file("MSGS.DAT"), kMsgsDatLength), idx(files, d.file("MSGS.IDX"), kMsgsIdxLength);
    // The end of the file is the limit here, not the header, which promises nearly 16 million
    // records.
    EXPECT_EQ(lastMessageRecord(idx), 2);
    EXPECT_EQ(countMail(idx, "SAM SPADE").fresh, 1);
    EXPECT_EQ(readMessageText(datFile, readMessage(idx, 2)).size(), 3u);
    // A first line that is no number gives a message without text, not an error.
    m.firstLine = std::nanf("");
    EXPECT_TRUE(readMessageText(datFile, m).empty());
}

// Hundreds of messages span several of the scan's blocks: every record is looked at once,
// the progress hears of each, and a to field that only begins with the name is not it.
TEST(MailFiles, TheCountLooksAtEveryRecordOnceAcrossItsBlocks)
{
    FileLayer files;
    test::TempDir d;
    constexpr long kMessages = 1300;
    std::string idx = single(kMessages + 2) + zeros(132);
    for (long n = 0; n < kMessages; ++n) {
        MessageIndexRecord m;
        // Messages 0, 100, up to 1200 are to the member, 13 in all. As many go to the longer name,
        // which must not be counted.
        m.to = n % 100 == 0 ? "SAM SPADE" : n % 100 == 1 ? "SAM SPADES" : "ROSE RED";
        m.state = n % 300 == 0 ? kStateRead : kStateNew;
        idx += m.encode();
    }
    d.put("MSGS.IDX", idx);
    RecordFile file(files, d.file("MSGS.IDX"), kMsgsIdxLength);
    long seen = 0, calls = 0;
    // The callback is given the number of records looked at since its last call, so the sum has to
    // be the 1,300 messages, without the header.
    const MailCounts sam = countMail(file, "SAM SPADE", [&](long records) {
        seen += records;
        ++calls;
    });
    EXPECT_EQ(seen, kMessages);
    EXPECT_GT(calls, 1);
    // Fewer than 13 calls means that the records are read in blocks of more than 100 on average.
    EXPECT_LT(calls, kMessages / 100);
    // Of the 13 messages, numbers 0, 300, 600, 900 and 1200 are read, which leaves 8 new.
    EXPECT_EQ(sam.fresh, 8);
    EXPECT_EQ(sam.saved, 5);
    EXPECT_EQ(sam.pending, 13);
}

}  // namespace
}  // namespace hw
