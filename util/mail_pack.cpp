/*
 * Decides which messages a pack drops and writes the two mail files anew without them. An
 * IndexNames built from the member index finds the entry that holds a name, and checkMessages uses
 * it to judge message records in batches. writePackedMail takes the verdicts as `purge` and copies
 * each kept message's record and text lines in step, so that the first line named in the new index
 * is where the text lands. It writes under the work names only; putting the files in place is the
 * caller's part.
 */
#include "util/mail_pack.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "datafiles/fields.h"
#include "datafiles/member_records.h"
#include "platform/failure.h"

namespace hw {

namespace {

// Records count from 1, so record 3 of length 32 begins at byte 64. A record past the end gives an
// empty view and one cut off by the end a short view.
std::string_view recordAt(const std::string& records, long n, int length)
{
    const auto at = static_cast<std::size_t>(n - 1) * static_cast<std::size_t>(length);
    if (at >= records.size()) return {};
    return std::string_view(records).substr(at, static_cast<std::size_t>(length));
}

// The number reported is the message's: record 1 is the header, so index record 7 is message #6.
// The file named is the one with the text, though the record number comes from MSGS.IDX.
[[noreturn]] void badText(long record, const std::string& why)
{
    fail(ErrorCode::BadRecordNumber, "copying the text of message #" + std::to_string(record - 1) + " (" + why + ") from",
         std::string(kMsgsDatName));
}

}  // namespace

namespace {

// Only whole groups of eight bytes count, four for a name of 32. The value depends on the
// machine's byte order, so it suits a table in memory but not one kept in a file.
std::uint64_t hashOfName(std::string_view name)
{
    // Eight bytes at a time, each mixed in by a multiply, and the whole finished by the
    // usual avalanche: names that differ in one digit land far apart.
    std::uint64_t h = 0x9e3779b97f4a7c15ULL;
    for (std::size_t at = 0; at + 8 <= name.size(); at += 8) {
        std::uint64_t w;
        std::memcpy(&w, name.data() + at, 8);
        h = (h ^ w) * 0xff51afd7ed558ccdULL;
        h ^= h >> 29;
    }
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    return h ^ (h >> 33);
}

}  // namespace

IndexNames::IndexNames(std::string idxRecords, long highest) : records_(std::move(idxRecords)), highest_(highest)
{
    // Doubles until there are two slots for each record: a highest of 1000 gives 2048. Entries 2
    // to highest then fill at most half, so every probe meets an empty slot and ends, and the
    // power of two lets `& mask` wrap the index.
    std::size_t size = 16;
    while (size < 2 * static_cast<std::size_t>(std::max(highest, 1L))) size *= 2;
    slots_.resize(size);
    const std::size_t mask = size - 1;
    for (long n = 2; n <= highest; ++n) {
        const std::string_view name = nameOf(static_cast<std::uint32_t>(n));
        // A short name means that the bytes read have run out, so no later entry can be whole
        // either.
        if (name.size() < kNameWidth) break;
        const std::uint64_t h = hashOfName(name);
        // The slot comes from the hash's low bits and the tag from its high half, so two names
        // that meet in a slot can mostly be told apart without a look into records_.
        const auto tag = static_cast<std::uint32_t>(h >> 32);
        for (std::size_t i = h & mask;; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            if (s.entry == 0) {
                s = {tag, static_cast<std::uint32_t>(n)};
                break;
            }
            if (s.tag == tag && nameOf(s.entry) == name) break;  // the first entry keeps it
        }
    }
}

// The view points into records_ and must not outlive this object.
std::string_view IndexNames::nameOf(std::uint32_t entry) const
{
    return indexNameField(recordAt(records_, entry, kUsersIdxLength));
}

// Steps as the constructor's insertion does. Nothing is taken out of the table, so the first empty
// slot proves that the name is absent.
long IndexNames::probe(std::size_t i, std::uint32_t tag, std::string_view name) const
{
    const std::size_t mask = slots_.size() - 1;
    for (;; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (s.entry == 0) return 0;
        if (s.tag == tag && nameOf(s.entry) == name) return s.entry;
    }
}

long IndexNames::entryOf(std::string_view nameField) const
{
    if (nameField.size() != kNameWidth) return 0;
    const std::uint64_t h = hashOfName(nameField);
    return probe(h & (slots_.size() - 1), static_cast<std::uint32_t>(h >> 32), nameField);
}

// Gives what entryOf would give for each name. Names past kBatch or past the shorter span are not
// looked up, and their entries stay untouched.
void IndexNames::entriesOf(std::span<const std::string_view> names, std::span<long> entries) const
{
    const std::size_t n = std::min({names.size(), entries.size(), kBatch}), mask = slots_.size() - 1;
    std::array<std::uint64_t, kBatch> hashes;
    // First every slot asked for, then every entry those slots name, then the comparisons.
    for (std::size_t k = 0; k < n; ++k) {
        hashes[k] = hashOfName(names[k]);
        __builtin_prefetch(&slots_[hashes[k] & mask]);
    }
    std::array<std::size_t, kBatch> at;
    for (std::size_t k = 0; k < n; ++k) {
        const auto tag = static_cast<std::uint32_t>(hashes[k] >> 32);
        // The slots passed over have another tag and cannot hold the name, so probe may start
        // where this stops. An equal tag may still belong to another name, which probe settles by
        // comparing.
        std::size_t i = hashes[k] & mask;
        while (slots_[i].entry != 0 && slots_[i].tag != tag) i = (i + 1) & mask;
        at[k] = i;
        if (slots_[i].entry != 0) {
            // A name may straddle two cache lines.
            const char* name = nameOf(slots_[i].entry).data();
            __builtin_prefetch(name);
            __builtin_prefetch(name + kNameWidth - 1);
        }
    }
    for (std::size_t k = 0; k < n; ++k)
        entries[k] = names[k].size() != kNameWidth ? 0
                                                   : probe(at[k], static_cast<std::uint32_t>(hashes[k] >> 32), names[k]);
}

void checkMessages(std::span<const std::string_view> records, const IndexNames& names,
                   std::span<MessageCheck> checks)
{
    static const std::string stars(kNameWidth, '*');
    // Each record asks two names, so one call handles at most 32 records; checks beyond that are
    // left as they were.
    const std::size_t n = std::min({records.size(), checks.size(), IndexNames::kBatch / 2});
    if (n == 0) return;
    // Where the two names lie in a record, found once for the batch.
    const std::string_view from0 = rawField(records[0], &MessageIndexRecord::from),
                           to0 = rawField(records[0], &MessageIndexRecord::to);
    // The offsets taken from the first record serve the whole batch, so all the views must be full
    // records of the same layout.
    const auto fromAt = static_cast<std::size_t>(from0.data() - records[0].data()),
               toAt = static_cast<std::size_t>(to0.data() - records[0].data());
    std::array<std::string_view, IndexNames::kBatch> asked;
    for (std::size_t k = 0; k < n; ++k) {
        asked[2 * k] = records[k].substr(fromAt, from0.size());
        asked[2 * k + 1] = records[k].substr(toAt, to0.size());
    }
    std::array<long, IndexNames::kBatch> found;
    names.entriesOf(std::span(asked.data(), 2 * n), std::span(found.data(), 2 * n));
    for (std::size_t k = 0; k < n; ++k) {
        const std::string_view from = asked[2 * k], to = asked[2 * k + 1];
        const long f = found[2 * k], t = found[2 * k + 1];
        MessageCheck& c = checks[k];
        // With the sender at entry 5 and the recipient at entry 9 this is 9; with either missing
        // it is the highest entry.
        c.searchedTo = f && t ? std::max(f, t) : names.highest();
        // A name of 32 asterisks condemns the message even if an index entry holds the same
        // asterisks.
        c.packable = from == stars || to == stars || !f || !t || recordState(records[k]) == kStateKilled;
    }
}

std::string writePackedMail(FileLayer& files, std::string_view datWork, std::string_view idxWork,
                            RecordReader& messages, RecordReader& lines, long datNextFree,
                            const std::vector<bool>& purge, std::string (&buffers)[2])
{
    const std::size_t firstLineAt = offsetOf(&MessageIndexRecord::firstLine);
    const std::size_t continuationAt = offsetOf(&MessageLineRecord::continuation);
    const long lastMessage = messages.last();
    // A record beyond the end of `purge` counts as kept.
    auto purged = [&](long k) { return static_cast<std::size_t>(k) < purge.size() && purge[static_cast<std::size_t>(k)]; };
    long kept = 0;
    for (long k = 2; k <= lastMessage; ++k) kept += !purged(k);

    PieceWriter dat(files, datWork, buffers[0]);
    PieceWriter idx(files, idxWork, buffers[1]);
    MessageIndexRecord idxTop;
    idxTop.header = true;
    // The kept messages take records 2 to kept + 1: with three kept, 2 to 4 are used and 5 is the
    // next free.
    idxTop.nextFree = static_cast<float>(kept + 2);
    idx.append(idxTop.encode());
    // Record 1 of MSGS.DAT counts the lines, known once they are written.
    dat.appendZeros(kMsgsDatLength);
    std::string gone;
    gone.reserve(static_cast<std::size_t>(std::max(lastMessage - 1 - kept, 0L)) * kMsgsIdxLength);
    std::string moved;
    long nextLine = 2;
    for (long k = 2; k <= lastMessage; ++k) {
        const std::string_view m = messages.record(k);
        if (purged(k)) {
            gone.append(m);
            continue;
        }
        // The record goes over as it stands, but for its first line.
        const auto first = mailNumber(getSingle(m, firstLineAt));
        if (!first || *first < 2 || *first >= datNextFree) badText(k, "its first line is no line record");
        moved.assign(m);
        // The text goes to where the new file has got to: three lines from old record 40, with
        // nextLine at 10, become records 10 to 12, and nextLine moves on to 13.
        setSingle(moved, firstLineAt, static_cast<float>(nextLine));
        idx.append(moved);
        // The text's lines found first, then copied in one piece.
        long end = *first;
        for (;; ++end) {
            if (end >= datNextFree) badText(k, "its text never ends");
            if (!(getSingle(lines.record(end), continuationAt) > 0)) break;
        }
        const long inFile = std::min(end, lines.last());  // the rest reads as zeros
        if (*first <= inFile) dat.append(lines.records(*first, inFile - *first + 1));
        // Zeros stand in for lines past the file's end. With a text of 40 to 42 and a last record
        // of 41, two are copied and one is zeros; with a text of 40 alone and a last record of 30,
        // none is copied and 40 - 39 = 1 is zeros.
        dat.appendZeros(static_cast<std::size_t>(end - std::max(*first - 1, inFile)) * kMsgsDatLength);
        nextLine += end - *first + 1;
    }
    MessageLineRecord datTop;
    datTop.header = true;
    // After texts of 3 and 5 lines this is 10, the first record behind them. It replaces the zeros
    // that held record 1's place.
    datTop.nextFree = static_cast<float>(nextLine);
    dat.finish();
    dat.overwrite(0, datTop.encode());
    idx.finish();
    return gone;
}

}  // namespace hw
