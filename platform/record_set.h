// Writing records of several files as one change: whoever reads them afterwards finds
// every record as it was or every record as written, never some of each.
//
// The records are first recorded in a journal, RECORDS.JNL, beside the files (the moment
// the change counts), then written and flushed, and the journal goes. A program stopped
// in between leaves the journal; the next program to open a file of the directory writes
// the records again from it (every write is of whole records, so doing it twice is
// harmless).
//
// The change is made under a lock the writer holds throughout, its guard (the header
// lock of the files, say), and so is its completion: no other update of the same records
// under that lock comes between a stopped writer and its journal, and none sees it half
// done. A directory has one guard for its record journals.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"

namespace hw {

inline constexpr const char* kRecordJournalName = "RECORDS.JNL";

struct RecordWrite {
    RecordFile* file;
    std::int64_t recNo;
    std::string record;
};

// The byte range of an open file whose lock guards the change.
struct RecordGuard {
    const RecordFile* file;
    std::int64_t start, length;
};

// How far a change got when it failed.
enum class RecordSetState {
    NotRecorded,  // every record as it was
    Recorded,     // the journal stands: the records are written when a file is next opened
    Completed,    // every record as written; only a flush after that failed
};

// Writes the records as one change, through the file layer of the guard's file. The caller
// holds the guard's lock. A failure before the journal is written leaves every record as
// it was; one after it is made good once more from the journal at once (and then it is no
// failure), and when that fails too the journal stays for the next program. `reached`
// says which, when the failure goes on.
void writeRecordsAsOne(const RecordGuard& guard, const std::vector<RecordWrite>& writes,
                       RecordSetState* reached = nullptr);

// True when a change is recorded and not yet complete (a failure left it for the next program).
bool recordWritesPending(const std::string& directory);

// Completes a change a stopped program left in the journal of `directory` (empty for the
// current one), taking the guard the journal names first; true when there was one. Every
// opening of a record file runs it (finishInterruptedReplacement).
bool finishInterruptedRecordWrites(FileLayer& files, const std::string& directory);
// The same for a program that holds the guard already: an update made under the guard
// completes a stopped writer's change before it reads the records itself.
bool finishRecordWritesUnderGuard(FileLayer& files, const std::string& directory);
// Removes the draft of a journal whose writer stopped before the journal was written; true
// when there was one.
bool removeStoppedRecordDraft(FileLayer& files, const std::string& directory);

}  // namespace hw
