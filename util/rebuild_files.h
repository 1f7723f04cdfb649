// Menu items 5 and 6: MATCH.DAT and USERS.IDX made again from USERS.DAT alone, one
// record for each USERS.DAT record 2 to its highest, deleted ones included, so that
// record n of each belongs to record n of USERS.DAT. A missing MATCH.DAT or USERS.IDX is
// created: a rebuild is what a sysop runs when one is lost.
#pragma once

#include <string>
#include <string_view>

#include "datafiles/member_records.h"
#include "util/util_context.h"

namespace hw {

class RecordFile;

void REBUILDMATCH(UtilContext& u);
void REBUILDINDEX(UtilContext& u);

// The files as the rebuilds write them, from the USERS.DAT records 1 to last as read.
std::string rebuiltMatchFile(const std::string& usersRecords, long last);
std::string rebuiltIndexFile(const std::string& usersRecords, long last);
// USERS.IDX made one entry at a time: record 1 for entries 2 to `highest`, then the entry
// of each member record with its 32-character name field as USERS.DAT holds it.
class IndexFileBuilder {
public:
    explicit IndexFileBuilder(long highest);
    void add(std::string_view nameField, long recNo);
    std::string& file() { return file_; }

private:
    std::string file_;
    NameIndexRecord entry_;  // one for every member: its name keeps its room
};

}  // namespace hw
