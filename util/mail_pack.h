// The message pack's work on the files, apart from its screen: which messages go (killed
// ones, and those whose sender or recipient is in no USERS.IDX entry), and the new MSGS.DAT
// and MSGS.IDX with the others, in their order, numbered again from record 2.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "datafiles/mail_records.h"

namespace hw {

// The name entries of USERS.IDX records 2 to highest, each with the first entry that holds
// it. Names are compared as the files hold them: 32 characters, padding included.
class IndexNames {
public:
    IndexNames(std::string idxRecords, long highest);  // records 1 to highest as read
    IndexNames(const IndexNames&) = delete;
    IndexNames& operator=(const IndexNames&) = delete;
    // The first entry holding the name, 0 when none does.
    long entryOf(std::string_view nameField) const
    {
        const auto at = first_.find(nameField);
        return at == first_.end() ? 0 : at->second;
    }
    long highest() const { return highest_; }

private:
    std::string records_;  // the names below point into it
    std::unordered_map<std::string_view, long> first_;
    long highest_;
};

// The 32-character from and to fields of a message record as the file holds them.
std::string_view fromField(const MessageIndexRecord& m);
std::string_view toField(const MessageIndexRecord& m);

// What the counting pass finds of one MSGS.IDX record, read from its bytes: whether it goes,
// and the entry at which a search of USERS.IDX from record 2 has found both names (the last
// entry when it finds not both).
struct MessageCheck {
    bool packable = false;
    long searchedTo = 0;
};
MessageCheck checkMessage(std::string_view record, const IndexNames& names);

struct PackedMail {
    std::string msgsDat, msgsIdx;
    std::vector<long> purged;  // the MSGS.IDX records dropped
};
// From the MSGS.IDX records 1 to lastMessage and the MSGS.DAT records 1 to datRecords's
// end (records past it read as zeros). A kept message whose first line names no line
// record before MSGS.DAT's next free, or whose text runs up to the next free without a
// last line, fails with BadRecordNumber naming MSGS.DAT: its text cannot be told apart from
// the next message's, and the pack must not pass that on.
// `purge[k]` tells whether MSGS.IDX record k goes (from checkMessage).
PackedMail packMail(const std::string& idxRecords, long lastMessage, const std::string& datRecords, long datNextFree,
                    const std::vector<bool>& purge);

}  // namespace hw
