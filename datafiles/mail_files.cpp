#include "datafiles/mail_files.h"

#include <algorithm>
#include <cmath>

#include "datafiles/fields.h"
#include "platform/failure.h"

namespace hw {

namespace {

// How many index records a scan reads at once.
constexpr long kScanBlock = 512;

[[noreturn]] void badNumber(const std::string& what, const std::string& file)
{
    fail(ErrorCode::BadRecordNumber, what, file);
}

bool allZero(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\0'; });
}

// Where the last message's text ends in MSGS.DAT (the record after its last line), or 0
// when the last message does not tell. With no message at all the text of the first goes
// to record 2: lines there are what a store killed before its message existed left.
long endOfLastText(const RecordFile& msgsDat, const RecordFile& msgsIdx, long idxNextFree)
{
    if (idxNextFree <= 2) return 2;
    const MessageIndexRecord last = readMessage(msgsIdx, idxNextFree - 1);
    const auto first = mailNumber(last.firstLine);
    if (!first || *first < 2) return 0;
    const long records = static_cast<long>(msgsDat.recordCount());
    long r = *first;
    // Past the file's last record every record reads as zeros, a last line.
    while (r <= records && MessageLineRecord::decode(msgsDat.read(r), r).continuation > 0) ++r;
    return r + 1;
}

}  // namespace

void ensureMailHeader(RecordFile& mailFile)
{
    RangeLock lock(mailFile.fd(), 0, mailFile.recordLength(), mailFile.name());
    if (mailFile.recordCount() > 0) return;
    MessageIndexRecord top;  // both headers hold only the next-free single at offset 0
    top.header = true;
    top.nextFree = 2.0f;
    mailFile.write(1, top.encode().substr(0, static_cast<std::size_t>(mailFile.recordLength())));
}

long readMailNextFree(const RecordFile& mailFile)
{
    const std::string top = mailFile.read(1);
    if (allZero(top)) return 2;
    const auto n = mailNumber(getSingle(top, 0));
    if (!n) badNumber("reading the next free record in record 1 of", mailFile.name());
    return *n;
}

long lastMessageRecord(const RecordFile& msgsIdx)
{
    return std::min(readMailNextFree(msgsIdx) - 1, static_cast<long>(msgsIdx.recordCount()));
}

MessageIndexRecord readMessage(const RecordFile& msgsIdx, long k)
{
    return MessageIndexRecord::decode(msgsIdx.read(k), k);
}

namespace {

// Reads index records first..last in blocks and hands each block's bytes to `visit` with
// the number of its first record and how many it holds; past the end of the file the
// records read as zeros.
void readBlocks(const RecordFile& msgsIdx, long first, long last,
                const std::function<void(long, std::string_view, long)>& visit)
{
    std::string block;
    for (long k = std::max(first, 1L); k <= last; k += kScanBlock) {
        const long count = std::min(kScanBlock, last - k + 1);
        msgsIdx.readRecords(k, count, block);
        visit(k, block, count);
    }
}

}  // namespace

void scanMessages(const RecordFile& msgsIdx, long first, long last,
                  const std::function<void(long, const MessageIndexRecord&)>& visit)
{
    const auto length = static_cast<std::size_t>(msgsIdx.recordLength());
    readBlocks(msgsIdx, first, last, [&](long k, std::string_view block, long count) {
        for (long i = 0; i < count; ++i)
            visit(k + i, MessageIndexRecord::decode(block.substr(static_cast<std::size_t>(i) * length, length), k + i));
    });
}

std::vector<std::string> readMessageText(const RecordFile& msgsDat, const MessageIndexRecord& message)
{
    const long datNextFree = readMailNextFree(msgsDat);
    const auto first = mailNumber(message.firstLine);
    std::vector<std::string> lines;
    if (!first || *first < 2) return lines;
    for (long r = *first; r < datNextFree; ++r) {
        const MessageLineRecord line = MessageLineRecord::decode(msgsDat.read(r), r);
        lines.push_back(line.text);
        if (!(line.continuation > 0)) break;
    }
    return lines;
}

bool addressedTo(const MessageIndexRecord& message, std::string_view nameCapitals)
{
    return message.to == nameCapitals;
}

MailCounts countMail(const RecordFile& msgsIdx, std::string_view nameCapitals,
                     const std::function<void(long records)>& progress)
{
    MailCounts counts;
    const auto length = static_cast<std::size_t>(msgsIdx.recordLength());
    const PaddedText addressee = addresseeText(nameCapitals);
    readBlocks(msgsIdx, 2, lastMessageRecord(msgsIdx), [&](long, std::string_view block, long count) {
        for (long i = 0; i < count; ++i) {
            const std::string_view record = block.substr(static_cast<std::size_t>(i) * length, length);
            if (!recordAddressedTo(record, addressee)) continue;
            const float state = recordState(record);
            if (state == kStateNew) ++counts.fresh;
            if (state == kStateRead) ++counts.saved;
            if (state != kStateKilled) ++counts.pending;
        }
        if (progress) progress(count);
    });
    return counts;
}

long storeMessage(RecordFile& msgsDat, RecordFile& msgsIdx, const NewMessage& message)
{
    const long n = static_cast<long>(message.lines.size());
    if (n < 1 || n > kMaxMessageLines)
        fail(ErrorCode::IllegalFunctionCall, "storing a message of " + std::to_string(n) + " lines in", msgsDat.name());
    RangeLock lock(msgsIdx.fd(), 0, kMsgsIdxLength, msgsIdx.name());
    const long k = readMailNextFree(msgsIdx);
    long h = readMailNextFree(msgsDat);
    if (k < 2) badNumber("storing a message after record 1 of", msgsIdx.name());
    if (h < 2) badNumber("storing a message after record 1 of", msgsDat.name());
    // A store killed after MSGS.DAT's next free left lines that no message names; the text
    // of the next message goes where the last message's text ends.
    if (const long end = endOfLastText(msgsDat, msgsIdx, k)) h = end;
    const long newDatNextFree = h + n;
    if (newDatNextFree > 16777215 || k + 1 > 16777215) badNumber("storing a message in", msgsDat.name());

    for (long i = 0; i < n; ++i) {
        MessageLineRecord line;
        line.nextFree = static_cast<float>(newDatNextFree);
        line.continuation = i + 1 < n ? kMoreLines : kLastLine;
        line.text = message.lines[static_cast<std::size_t>(i)];
        msgsDat.write(h + i, line.encode());
    }
    MessageIndexRecord record;
    record.firstLine = static_cast<float>(h);
    record.from = message.from;
    record.to = message.to;
    record.date = message.date;
    record.time = message.time;
    record.subject = message.subject;
    record.state = kStateNew;
    msgsIdx.write(k, record.encode());

    MessageLineRecord datTop = MessageLineRecord::decode(msgsDat.read(1), 1);
    datTop.nextFree = static_cast<float>(newDatNextFree);
    msgsDat.write(1, datTop.encode());
    MessageIndexRecord idxTop = MessageIndexRecord::decode(msgsIdx.read(1), 1);
    idxTop.nextFree = static_cast<float>(k + 1);
    msgsIdx.write(1, idxTop.encode());
    return k;
}

void setMessageState(RecordFile& msgsIdx, long k, float state)
{
    if (k < 2) badNumber("changing the state of record " + std::to_string(k) + " of", msgsIdx.name());
    RangeLock lock(msgsIdx.fd(), 0, kMsgsIdxLength, msgsIdx.name());
    MessageIndexRecord m = readMessage(msgsIdx, k);
    m.state = state;
    msgsIdx.write(k, m.encode());
}

}  // namespace hw
