#include "util/mail_pack.h"

#include <algorithm>

#include "datafiles/fields.h"
#include "datafiles/member_records.h"
#include "platform/failure.h"

namespace hw {

namespace {

std::string_view recordAt(const std::string& records, long n, int length)
{
    const auto at = static_cast<std::size_t>(n - 1) * static_cast<std::size_t>(length);
    if (at >= records.size()) return {};
    return std::string_view(records).substr(at, static_cast<std::size_t>(length));
}

[[noreturn]] void badText(long record, const std::string& why)
{
    fail(ErrorCode::BadRecordNumber, "copying the text of message #" + std::to_string(record - 1) + " (" + why + ") from",
         std::string(kMsgsDatName));
}

}  // namespace

IndexNames::IndexNames(std::string idxRecords, long highest) : records_(std::move(idxRecords)), highest_(highest)
{
    first_.reserve(static_cast<std::size_t>(std::max(highest, 1L)));
    for (long n = 2; n <= highest; ++n) {
        const std::string_view name = indexNameField(recordAt(records_, n, kUsersIdxLength));
        if (name.size() < kNameWidth) break;
        first_.emplace(name, n);
    }
}

std::string_view fromField(const MessageIndexRecord& m) { return rawField(m.bytes, &MessageIndexRecord::from); }
std::string_view toField(const MessageIndexRecord& m) { return rawField(m.bytes, &MessageIndexRecord::to); }

MessageCheck checkMessage(std::string_view record, const IndexNames& names)
{
    static const std::string stars(kNameWidth, '*');
    const std::string_view from = rawField(record, &MessageIndexRecord::from),
                           to = rawField(record, &MessageIndexRecord::to);
    const long f = names.entryOf(from), t = names.entryOf(to);
    MessageCheck c;
    c.searchedTo = f && t ? std::max(f, t) : names.highest();
    c.packable = from == stars || to == stars || !f || !t || recordState(record) == kStateKilled;
    return c;
}

PackedMail packMail(const std::string& idxRecords, long lastMessage, const std::string& datRecords, long datNextFree,
                    const std::vector<bool>& purge)
{
    const std::size_t firstLineAt = offsetOf(&MessageIndexRecord::firstLine);
    const std::size_t continuationAt = offsetOf(&MessageLineRecord::continuation);
    PackedMail p;
    // Each file is made in one buffer, record 1 in front once the count is known: joined
    // afterwards, both would be copied whole into a second buffer.
    std::string& idx = p.msgsIdx;
    std::string& dat = p.msgsDat;
    idx.reserve(idxRecords.size() + kMsgsIdxLength);
    dat.reserve(datRecords.size() + kMsgsDatLength);
    idx.assign(kMsgsIdxLength, '\0');
    dat.assign(kMsgsDatLength, '\0');
    long nextIdx = 2, nextLine = 2;
    for (long k = 2; k <= lastMessage; ++k) {
        if (static_cast<std::size_t>(k) < purge.size() && purge[static_cast<std::size_t>(k)]) {
            p.purged.push_back(k);
            continue;
        }
        // The record goes over as it stands, but for its first line.
        const std::string_view m = recordAt(idxRecords, k, kMsgsIdxLength);
        const auto first = mailNumber(getSingle(m, firstLineAt));
        if (!first || *first < 2 || *first >= datNextFree) badText(k, "its first line is no line record");
        const std::size_t at = idx.size();
        idx.append(m);
        idx.resize(at + kMsgsIdxLength, '\0');
        setSingle(idx, at + firstLineAt, static_cast<float>(nextLine));
        ++nextIdx;
        for (long r = *first;; ++r) {
            if (r >= datNextFree) badText(k, "its text never ends");
            const std::string_view line = recordAt(datRecords, r, kMsgsDatLength);
            dat.append(line);
            dat.append(kMsgsDatLength - line.size(), '\0');  // a record past the file's end reads as zeros
            ++nextLine;
            if (!(getSingle(std::string_view(dat).substr(dat.size() - kMsgsDatLength), continuationAt) > 0)) break;
        }
    }
    MessageLineRecord datTop;
    datTop.header = true;
    datTop.nextFree = static_cast<float>(nextLine);
    MessageIndexRecord idxTop;
    idxTop.header = true;
    idxTop.nextFree = static_cast<float>(nextIdx);
    dat.replace(0, kMsgsDatLength, datTop.encode());
    idx.replace(0, kMsgsIdxLength, idxTop.encode());
    return p;
}

}  // namespace hw
