// Menu items 5 and 6: MATCH.DAT and USERS.IDX made again from USERS.DAT alone, one
// record for each USERS.DAT record 2 to its highest, deleted ones included, so that
// record n of each belongs to record n of USERS.DAT. A missing MATCH.DAT or USERS.IDX is
// created: a rebuild is what a sysop runs when one is lost.
#pragma once

#include <string>
#include <string_view>

#include "datafiles/member_records.h"
#include "util/record_stream.h"
#include "util/util_context.h"

namespace hw {

class RecordFile;

void REBUILDMATCH(UtilContext& u);
void REBUILDINDEX(UtilContext& u);

// The files as the rebuilds write them, from the USERS.DAT records 1 to users.last().
void writeRebuiltMatch(RecordReader& users, PieceWriter& out);
void writeRebuiltIndex(RecordReader& users, PieceWriter& out);

// USERS.IDX's records: record 1 for entries 2 to `highest`, and the entry of a member
// record with its 32-character name field as USERS.DAT holds it.
std::string indexTop(long highest);
class IndexEntries {
public:
    IndexEntries();
    // Valid until the next entry.
    const std::string& entry(std::string_view nameField, long recNo);

private:
    std::string bytes_;  // an entry as encoded, the name and number written over for each
};

}  // namespace hw
