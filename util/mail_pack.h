// The message pack's work on the files, apart from its screen: which messages go (killed
// ones, and those whose sender or recipient is in no USERS.IDX entry), and the new MSGS.DAT
// and MSGS.IDX with the others, in their order, numbered again from record 2.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/mail_records.h"
#include "util/record_stream.h"

namespace hw {

// The name entries of USERS.IDX records 2 to highest, each with the first entry that holds
// it. Names are compared as the files hold them: 32 characters, padding included. A scan
// asks two names of every message, each at a place of its own in a table of thousands: the
// table is one flat array of small slots, so that a name costs a look at its slot and one
// at the entry it names. Those looks wait for memory; entriesOf asks many names at once, so
// that their waits overlap.
class IndexNames {
public:
    static constexpr std::size_t kBatch = 64;

    IndexNames(std::string idxRecords, long highest);  // records 1 to highest as read
    IndexNames(const IndexNames&) = delete;
    IndexNames& operator=(const IndexNames&) = delete;
    // The first entry holding the name, 0 when none does.
    long entryOf(std::string_view nameField) const;
    // The same for up to kBatch names: entries[i] for names[i].
    void entriesOf(std::span<const std::string_view> names, std::span<long> entries) const;
    long highest() const { return highest_; }

private:
    struct Slot {
        std::uint32_t tag = 0;    // the high half of the name's hash
        std::uint32_t entry = 0;  // 0: an empty slot
    };
    std::string_view nameOf(std::uint32_t entry) const;
    // The probe for a name from slot i on.
    long probe(std::size_t i, std::uint32_t tag, std::string_view name) const;
    std::string records_;
    std::vector<Slot> slots_;  // a power of two of them, at most half in use
    long highest_;
};

// What the counting pass finds of one MSGS.IDX record, read from its bytes: whether it goes,
// and the entry at which a search of USERS.IDX from record 2 has found both names (the last
// entry when it finds not both).
struct MessageCheck {
    bool packable = false;
    long searchedTo = 0;
};
// The checks of up to IndexNames::kBatch records at once: checks[i] for records[i].
void checkMessages(std::span<const std::string_view> records, const IndexNames& names,
                   std::span<MessageCheck> checks);

// The new MSGS.DAT and MSGS.IDX written under the work names `datWork` and `idxWork`, from
// the MSGS.IDX records 2 to messages.last() and the MSGS.DAT records `lines` reads (those
// before its next free that the file holds). A kept message whose first line names no
// line record before MSGS.DAT's next free, or whose text runs up to the next free without
// a last line, fails with BadRecordNumber naming MSGS.DAT: its text cannot be told apart
// from the next message's, and the pack must not pass that on. `purge[k]` tells whether
// MSGS.IDX record k goes (from checkMessages); the records that go are returned as read,
// one after the other.
// `buffers` are the two the writers gather their pieces in.
std::string writePackedMail(FileLayer& files, std::string_view datWork, std::string_view idxWork,
                            RecordReader& messages, RecordReader& lines, long datNextFree,
                            const std::vector<bool>& purge, std::string (&buffers)[2]);

}  // namespace hw
