// How the utility's operations get at the data files while doors may be using them, and
// what they do when a file is missing, damaged or cannot be written.
//
// Whatever replaces a file (a pack, a rebuild, a re-create) holds every file it reads or
// replaces for itself alone (Sharing::Exclusive) from before its first read to after the
// replacement. While a door has one of them open the utility says so in the message box,
// lets go of the ones it has (a door that waits for one of those may be the one holding
// the next) and tries again, until it has them all or the sysop gives up with a key.
// Meanwhile it marks the files as waited for (WaitingMark), so that the doors' next opens
// hold back and only the commands under way keep it waiting. A door that opens a held
// file waits until the utility closes it.
//
// The new files are written whole under work names and go in with replaceFiles, so a
// failure or a kill at any moment leaves either all the old files or all the new ones.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/member_records.h"
#include "platform/failure.h"
#include "platform/file_set.h"
#include "platform/files.h"
#include "util/util_context.h"

namespace hw {

struct FileWanted {
    std::string_view name;
    int recordLength;
};

// Files opened Exclusive, in the order asked for.
class HeldFiles {
public:
    RecordFile& operator[](std::size_t i) { return files_[i]; }
    void add(RecordFile f) { files_.push_back(std::move(f)); }
    void keepMarks(std::vector<WaitingMark> marks) { marks_ = std::move(marks); }
    void release()
    {
        files_.clear();
        marks_.clear();
    }

private:
    std::vector<RecordFile> files_;
    std::vector<WaitingMark> marks_;  // held with the files, so no door slips in between
};

// Opens the files Exclusive, waiting as described above; nothing when the sysop gave up
// (the message box then says that nothing was changed and waits for a key).
std::optional<HeldFiles> holdFiles(UtilContext& u, std::vector<FileWanted> files);

// A file an operation reads must be there: opening a record file would create it empty.
// Fails with FileNotFound naming the file.
void requireFile(std::string_view name);

// The USERS.DAT header, read strictly: its counters must be text numbers (blanks and
// digits), since an operation that rewrites the member file on a misread count would drop
// members. A header never written is that of a new file.
UsersHeader checkedUsersHeader(const RecordFile& usersDat);
// The last member record a scan may read: within the file and the 16-bit record numbers.
// A header that names a record past the file's end fails with BadRecordNumber.
long checkedLastRecord(const RecordFile& file, long last);
// The record count a text number field of MATCH.DAT record 1 holds, read as strictly.
long checkedMatchLast(const RecordFile& matchDat);
// USERS.IDX record 1's highest, which must name a record the file holds.
long checkedIndexHighest(const RecordFile& usersIdx);

// A mail file's next free (readMailNextFree), held to what a message base can hold: the
// door stores no message once MSGS.DAT's next free is past 99950, and a message has at
// most kMaxMessageLines lines, so no file the door wrote counts further. A larger one
// (a damaged header over a sparse file of gigabytes) fails with BadRecordNumber rather
// than have the utility read it all.
long checkedMailNextFree(const RecordFile& mailFile);
// The last MSGS.IDX record a scan reads (lastMessageRecord), held to the same bound.
long checkedLastMessage(const RecordFile& msgsIdx);

// All the records first..last of a file, read in large blocks (zeros past the end).
std::string readRecords(const RecordFile& file, long first, long last);

// Work files an operation writes, listed in the replacement's note before the first of
// them is written (platform/file_set.h): each is removed when the operation ends without
// having put it in place, unless a replacement that needs it was recorded (the next
// program to open the files completes that one from them); a run that is killed leaves
// them to the next program's start.
class WorkFiles {
public:
    WorkFiles(FileLayer& files, std::vector<std::string> names) : replacement_(files, std::move(names)) {}
    void removeNow() { replacement_.abandon(); }
    Replacement& replacement() { return replacement_; }

private:
    Replacement replacement_;
};

// Swaps the complete new files in (Replacement::commit). When that fails part-way through
// the renames the replacement is completed once more before the failure is reported, so
// that the files stand as the new set whenever they can.
void swapIn(UtilContext& u, WorkFiles& work, const std::vector<FileReplacement>& set);

// What a failure leaves, for the message box: "Every old file is as it was." until the
// replacement was recorded, then what became of it.
std::string failureOutcome(UtilContext& u);

// A file operation failed: the message box names the operation, the file and the error
// number, says what the files are, and waits for a key; the run then ends (the same line
// goes to standard error once the terminal is back).
[[noreturn]] void reportFailure(UtilContext& u, const Failure& f);

}  // namespace hw
